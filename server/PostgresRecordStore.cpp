#include "server/PostgresRecordStore.h"

#include "server/ConnectionText.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// A failure PostgreSQL asks to retry: a serialization conflict or a deadlock with another transaction.
class Conflict final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxAttempts = 16;

// Before another attempt of a transaction that lost a conflict: a random pause that grows with the
// attempts, so the transactions that collided do not meet again at once.
void pauseBeforeAttempt(int attempt)
{
    thread_local std::minstd_rand random(std::random_device {}());
    const int longest = 1 << std::min(attempt, 6); // up to 64 ms
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (longest * 1000)));
}

// One query's result, cleared when it goes out of scope. Throws on any status but a good one.
class Result
{
public:
    Result(pg_conn *db, const std::string &sql, const std::vector<std::string> &parameters = {})
    {
        std::vector<const char *> values;
        values.reserve(parameters.size());
        for (const std::string &parameter : parameters)
            values.push_back(parameter.c_str());
        m_result = PQexecParams(db, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
            nullptr, 0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        const char *state = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
        const std::string message = std::string("postgresql: ")
            + (m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(db)) + " in " + sql;
        const std::string code = state ? state : "";
        PQclear(m_result);
        m_result = nullptr;
        if (code == "40001" || code == "40P01")
            throw Conflict(message);
        throw std::runtime_error(message);
    }
    ~Result() { PQclear(m_result); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    int rows() const { return PQntuples(m_result); }
    std::string text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column), static_cast<size_t>(PQgetlength(m_result, row, column)));
    }
    long long integer(int row, int column) const { return std::stoll(text(row, column)); }
    long long changed() const
    {
        const char *tuples = PQcmdTuples(m_result);
        return tuples && *tuples ? std::stoll(tuples) : 0;
    }

private:
    PGresult *m_result = nullptr;
};

std::string table(const std::string &resource)
{
    return "\"" + resource + "\"";
}

// A text[] literal for #> and #>> from a dotted member path ("endereco.cep" -> '{"endereco","cep"}').
std::string jsonPath(const std::string &memberPath)
{
    std::string path = "'{";
    for (const std::string &part : RecordStore::memberPathParts(memberPath))
        path += (path.size() > 2 ? ",\"" : "\"") + part + "\"";
    return path + "}'";
}

// The member as a number when it is one (true and false as 1 and 0), else null: a string "5" is no
// 5, as with SQLite's json_extract.
std::string numberOf(const std::string &json, const std::string &memberPath)
{
    const std::string type = "json_typeof(" + json + " #> " + jsonPath(memberPath) + ")";
    const std::string text = "(" + json + " #>> " + jsonPath(memberPath) + ")";
    return "(CASE " + type + " WHEN 'number' THEN " + text + "::numeric WHEN 'boolean' THEN CASE " + text
        + " WHEN 'true' THEN 1 ELSE 0 END END)";
}

// How a page of resource is ordered by a member: by the text of the record it refers to, as a
// number, or as text in Portuguese order.
std::string orderKey(const std::string &resource, const RecordOrder &order)
{
    if (!order.referencedResource.empty())
        return RecordStore::orderedText("(SELECT referenced.dados #>> " + jsonPath(order.referencedMember) + " FROM "
            + table(order.referencedResource) + " AS referenced WHERE referenced.id = "
            + numberOf(table(resource) + ".dados", order.member) + ")");
    return order.numeric ? numberOf("dados", order.member)
                         : RecordStore::orderedText("(dados #>> " + jsonPath(order.member) + ")");
}

std::string numberText(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

// The connection lent to the calling thread's transaction, and the store that lent it.
struct CurrentConnection
{
    const PostgresRecordStore *store = nullptr;
    pg_conn *db = nullptr;
};
thread_local CurrentConnection current;

// Rolls back what a failure left open (a failed COMMIT has ended its transaction already). A
// failing rollback is reported, not thrown: the first error stands.
void rollbackIfOpen(pg_conn *db)
{
    const PGTransactionStatusType status = PQtransactionStatus(db);
    if (status == PQTRANS_IDLE || status == PQTRANS_UNKNOWN)
        return;
    PGresult *result = PQexec(db, "ROLLBACK");
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        std::cerr << "quorelapi-server: postgresql: ROLLBACK failed: " << PQerrorMessage(db);
    PQclear(result);
}
} // namespace

// One connection borrowed from the pool for one attempt of a transaction, known to the store's
// operations on this thread until it goes back.
class PostgresRecordStore::Lease
{
public:
    explicit Lease(PostgresRecordStore &store) : m_store(store), m_previous(current)
    {
        current = {&store, store.borrow()};
    }
    ~Lease()
    {
        m_store.giveBack(current.db);
        current = m_previous;
    }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

private:
    PostgresRecordStore &m_store;
    const CurrentConnection m_previous;
};

void PostgresRecordStore::Finish::operator()(pg_conn *db) const
{
    PQfinish(db);
}

PostgresRecordStore::PostgresRecordStore(const std::string &connection, int connections)
{
    const int size = connections > 0 ? connections : defaultConnections();
    while (static_cast<int>(m_connections.size()) < size) {
        pg_conn *db = PQconnectdb(connection.c_str());
        if (PQstatus(db) != CONNECTION_OK) {
            const std::string error = db ? PQerrorMessage(db) : "out of memory";
            PQfinish(db);
            throw std::runtime_error("cannot open database " + ConnectionText::withoutPassword(connection) + ": " + error);
        }
        m_connections.emplace_back(db);
        Result(db, "SET client_encoding = 'UTF8'");
        Result(db, "SET client_min_messages = warning");
        m_idle.push_back(db);
    }
    prepareTextRules();
}

PostgresRecordStore::~PostgresRecordStore() = default;

int PostgresRecordStore::defaultConnections()
{
    return 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) + 1;
}

void PostgresRecordStore::transaction(const std::function<void()> &work)
{
    run("BEGIN ISOLATION LEVEL SERIALIZABLE", work);
}

void PostgresRecordStore::read(const std::function<void()> &work)
{
    run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", work);
}

void PostgresRecordStore::run(const char *begin, const std::function<void()> &work)
{
    for (int attempt = 1;; ++attempt) {
        try {
            const Lease lease(*this);
            Result(db(), begin);
            if (m_snapshotHook) {
                Result(db(), "SELECT 1"); // the transaction's first statement takes its snapshot
                m_snapshotHook(attempt);
            }
            try {
                work();
                Result(db(), "COMMIT");
            } catch (...) {
                rollbackIfOpen(db());
                throw;
            }
            return;
        } catch (const Conflict &) {
            // The connection is back in the pool: other requests go on during the pause.
            if (attempt == kMaxAttempts)
                throw;
            ++m_retries;
            pauseBeforeAttempt(attempt);
        }
    }
}

pg_conn *PostgresRecordStore::borrow()
{
    pg_conn *db = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_returned.wait(lock, [this] { return !m_idle.empty(); });
        db = m_idle.back();
        m_idle.pop_back();
    }
    if (PQstatus(db) != CONNECTION_OK)
        PQreset(db);
    return db;
}

void PostgresRecordStore::giveBack(pg_conn *db)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(db);
    }
    m_returned.notify_one();
}

pg_conn *PostgresRecordStore::db() const
{
    if (current.store != this)
        throw std::logic_error("PostgreSQL store used outside transaction() and read()");
    return current.db;
}

// The extension goes into the first schema of the search path (or stays where it is), which may be
// no schema of another connection's path: searches call its function by its full name. Two
// processes starting at once would both make it: the first takes the lock.
void PostgresRecordStore::prepareTextRules()
{
    transaction([this] {
        Result(db(), "SELECT pg_advisory_xact_lock(hashtext('unaccent'))");
        const auto schema = [this] {
            return Result(db(), "SELECT quote_ident(n.nspname) FROM pg_extension e JOIN pg_namespace n ON n.oid = "
                                "e.extnamespace WHERE e.extname = 'unaccent'");
        };
        if (schema().rows() == 0)
            Result(db(), "CREATE EXTENSION unaccent");
        m_unaccent = schema().text(0, 0) + ".unaccent";
        if (Result(db(), "SELECT 1 FROM pg_collation WHERE collname = 'pt-BR-x-icu'").rows() == 0)
            throw std::runtime_error("postgresql: the server has no ICU collation \"pt-BR-x-icu\" (it was built without ICU)");
    });
}

void PostgresRecordStore::ensureTable(const std::string &resource)
{
    // Two processes starting at once would both create the table: the first takes the lock.
    Result(db(), "SELECT pg_advisory_xact_lock(hashtext($1))", {resource});
    Result(db(),
        "CREATE TABLE IF NOT EXISTS " + table(resource)
            + " (id BIGSERIAL PRIMARY KEY, dados JSON NOT NULL, versao BIGINT NOT NULL DEFAULT 1)");
    Result(db(), "ALTER TABLE " + table(resource) + " ADD COLUMN IF NOT EXISTS versao BIGINT NOT NULL DEFAULT 1");
}

std::optional<Json> PostgresRecordStore::find(const std::string &resource, long long id)
{
    Result result(db(), "SELECT dados FROM " + table(resource) + " WHERE id = $1", {std::to_string(id)});
    if (result.rows() == 0)
        return std::nullopt;
    return recordFrom(id, result.text(0, 0));
}

bool PostgresRecordStore::exists(const std::string &resource, long long id)
{
    return Result(db(), "SELECT 1 FROM " + table(resource) + " WHERE id = $1", {std::to_string(id)}).rows() > 0;
}

std::optional<long long> PostgresRecordStore::version(const std::string &resource, long long id)
{
    Result result(db(), "SELECT versao FROM " + table(resource) + " WHERE id = $1", {std::to_string(id)});
    if (result.rows() == 0)
        return std::nullopt;
    return result.integer(0, 0);
}

long long PostgresRecordStore::count(const std::string &resource)
{
    return Result(db(), "SELECT count(*) FROM " + table(resource)).integer(0, 0);
}

long long PostgresRecordStore::insert(const std::string &resource, const Json &data, long long explicitId)
{
    if (explicitId > 0) {
        Result(db(), "INSERT INTO " + table(resource) + " (id, dados) VALUES ($1, $2::json)",
            {std::to_string(explicitId), data.dump()});
        // The sequence goes past the kept id, so the next insert without one does not collide.
        Result(db(), "SELECT setval(pg_get_serial_sequence($1, 'id'), GREATEST((SELECT max(id) FROM " + table(resource)
                + "), 1))",
            {table(resource)});
        return explicitId;
    }
    return Result(db(), "INSERT INTO " + table(resource) + " (dados) VALUES ($1::json) RETURNING id", {data.dump()})
        .integer(0, 0);
}

bool PostgresRecordStore::update(const std::string &resource, long long id, const Json &data)
{
    return Result(db(), "UPDATE " + table(resource) + " SET dados = $1::json, versao = versao + 1 WHERE id = $2",
               {data.dump(), std::to_string(id)})
               .changed()
        > 0;
}

bool PostgresRecordStore::remove(const std::string &resource, long long id)
{
    return Result(db(), "DELETE FROM " + table(resource) + " WHERE id = $1", {std::to_string(id)}).changed() > 0;
}

Json PostgresRecordStore::page(const std::string &resource, const RecordQuery &query)
{
    std::string where;
    std::vector<std::string> parameters;
    const auto parameter = [&parameters](std::string value) {
        parameters.push_back(std::move(value));
        return "$" + std::to_string(parameters.size());
    };
    for (const RecordCondition &condition : query.conditions) {
        where += where.empty() ? " WHERE " : " AND ";
        if (condition.kind == RecordCondition::Kind::Contains) {
            const std::string text
                = condition.member == "id" ? std::string("CAST(id AS TEXT)") : "(dados #>> " + jsonPath(condition.member) + ")";
            where += "strpos(" + searchedText(text, m_unaccent) + ", "
                + searchedText(parameter(condition.text) + "::text", m_unaccent) + ") > 0";
        } else {
            where += (condition.member == "id" ? std::string("id") : numberOf("dados", condition.member)) + " IN (";
            for (size_t i = 0; i < condition.numbers.size(); ++i)
                where += (i ? "," : "") + parameter(numberText(condition.numbers[i])) + "::numeric";
            where += ")";
        }
    }
    const long long total = Result(db(), "SELECT count(*) FROM " + table(resource) + where, parameters).integer(0, 0);

    const std::string limit = parameter(std::to_string(query.size));
    const std::string offset = parameter(std::to_string(query.page * query.size));
    Result rows(db(), "SELECT id, dados FROM " + table(resource) + where + orderBy(query.order, [&resource](const RecordOrder &order) { return orderKey(resource, order); }) + " LIMIT " + limit + " OFFSET " + offset,
        parameters);
    Json content = Json::array();
    for (int row = 0; row < rows.rows(); ++row)
        content.push_back(recordFrom(rows.integer(row, 0), rows.text(row, 1)));

    return pageObject(std::move(content), total, query);
}

bool PostgresRecordStore::isReferenced(
    const std::string &resource, const std::string &listPath, const std::string &memberPath, long long id)
{
    const std::string sql = listPath.empty()
        ? "SELECT 1 FROM " + table(resource) + " WHERE " + numberOf("dados", memberPath) + " = $1 LIMIT 1"
        : "SELECT 1 FROM " + table(resource) + " AS registro, json_array_elements(CASE WHEN json_typeof(registro.dados #> "
            + jsonPath(listPath) + ") = 'array' THEN registro.dados #> " + jsonPath(listPath)
            + " ELSE '[]'::json END) AS elemento WHERE " + numberOf("elemento", memberPath) + " = $1 LIMIT 1";
    return Result(db(), sql, {std::to_string(id)}).rows() > 0;
}
