#pragma once

#include "server/RecordStore.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

// PostgreSQL storage through libpq. It owns a pool of connections, each lent to one transaction at
// a time, so requests of one process run side by side; a transaction waits while all are lent.
// Several processes on one database stay consistent because each transaction() is one serializable
// transaction, run again when PostgreSQL reports a conflict with another one; read() is a read-only
// snapshot. Ids come from each table's sequence. Records are kept as json (not jsonb), which keeps
// their member order.
class PostgresRecordStore final : public RecordStore
{
public:
    // Any libpq connection string or URI; an empty one takes the PG* environment variables.
    // connections: the pool's size, 0 for defaultConnections().
    explicit PostgresRecordStore(const std::string &connection, int connections = 0);
    ~PostgresRecordStore() override;

    // Twice the processor cores and one more: every core busy while other connections wait for
    // their answers.
    static int defaultConnections();
    int connections() const { return static_cast<int>(m_connections.size()); }
    // How many attempts transactions made after a conflict, since the store opened.
    long long retries() const { return m_retries; }
    // Called at every attempt of a transaction once its snapshot is taken, before its work runs
    // (attempt counts from 1): lets tests hold transactions until they all have their snapshots.
    void setSnapshotHook(std::function<void(int attempt)> hook) { m_snapshotHook = std::move(hook); }

    void transaction(const std::function<void()> &work) override;
    void read(const std::function<void()> &work) override;
    void ensureTable(const std::string &resource) override;
    std::optional<nlohmann::ordered_json> find(const std::string &resource, long long id) override;
    bool exists(const std::string &resource, long long id) override;
    std::optional<long long> version(const std::string &resource, long long id) override;
    long long count(const std::string &resource) override;
    long long insert(const std::string &resource, const nlohmann::ordered_json &data, long long explicitId = 0) override;
    bool update(const std::string &resource, long long id, const nlohmann::ordered_json &data) override;
    bool remove(const std::string &resource, long long id) override;
    nlohmann::ordered_json page(const std::string &resource, const RecordQuery &query) override;
    bool isReferenced(const std::string &resource, const std::string &listPath, const std::string &memberPath,
        long long id) override;

private:
    struct Finish
    {
        void operator()(pg_conn *db) const;
    };
    class Lease;

    // Attempts of work in transactions opened with begin, each on a connection borrowed for it.
    void run(const char *begin, const std::function<void()> &work);
    pg_conn *borrow();
    void giveBack(pg_conn *db);
    // The connection of the calling thread's transaction.
    pg_conn *db() const;
    // Makes the unaccent extension when the database lacks it and keeps the name of its function;
    // refuses a server without the pt-BR ICU collation. Searches need both.
    void prepareTextRules();

    std::vector<std::unique_ptr<pg_conn, Finish>> m_connections;
    std::vector<pg_conn *> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::atomic<long long> m_retries {0};
    std::function<void(int attempt)> m_snapshotHook;
    std::string m_unaccent; // the unaccent function, named with its schema
};
