/*
 * Keeps each resource's records in its own SQLite table, one row per record with the integer id,
 * the JSON text in dados and a version counter in versao, and builds every query from the resource
 * name and member paths with json_extract. transaction and read hold m_mutex for the whole of the
 * work they run, inside one SQLite transaction that is committed at the end or rolled back on any
 * exception. The data methods take no lock of their own and run on the one connection inside that
 * work. Statement failures surface as std::runtime_error, or as ApiError 507 when the disk is
 * full.
 */
#include "server/SqliteRecordStore.h"

#include "server/ApiError.h"
#include "server/SqlitePortugueseText.h"

#include <sqlite3.h>

#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Throws the failure of a statement: a full disk (or SQLite's page limit) as a refusal the user can
// read, anything else as an internal error.
[[noreturn]] void fail(int rc, const std::string &what)
{
    // Masking with 0xff keeps the primary result code, so extended codes of the SQLITE_FULL family
    // are caught too.
    if ((rc & 0xff) == SQLITE_FULL)
        throw ApiError(507, "O servidor não tem espaço para gravar. Avise o administrador do servidor.", what);
    throw std::runtime_error(what);
}

// One prepared statement, finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const std::string &sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Indices are 1-based as in SQLite; a failed bind throws rather than running the statement
    // with a parameter left NULL.
    void bind(int index, long long value) { check(sqlite3_bind_int64(m_stmt, index, value)); }
    void bind(int index, double value) { check(sqlite3_bind_double(m_stmt, index, value)); }
    void bind(int index, const std::string &value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so value need not outlive the call.
        check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    }
    // True while a row is available.
    bool step()
    {
        // Failures, constraint violations among them, throw through fail, so callers see only a
        // row or the end.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(rc, std::string("sqlite step: ") + sqlite3_errmsg(m_db));
        return false;
    }
    long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const
    {
        // sqlite3_column_text is read before sqlite3_column_bytes so the byte count is that of the
        // UTF-8 text; a NULL column becomes the empty string.
        const auto *data = sqlite3_column_text(m_stmt, column);
        return data ? std::string(
                   reinterpret_cast<const char *>(data), static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                    : std::string();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(m_db));
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

std::string table(const std::string &resource)
{
    // Double quotes make the resource name an SQL identifier.
    return "\"" + resource + "\"";
}

// A JSON path for json_extract from a dotted member path ("endereco.cep" -> '$."endereco"."cep"').
std::string jsonPath(const std::string &memberPath)
{
    std::string path = "'$";
    for (const std::string &part : RecordStore::memberPathParts(memberPath))
        path += ".\"" + part + "\"";
    return path + "'";
}

std::string memberExpression(const std::string &member)
{
    // id is the table's own column; every other member is read out of the JSON in dados.
    return member == "id" ? std::string("id") : "json_extract(dados, " + jsonPath(member) + ")";
}

// How a page of resource is ordered by a member: by the text of the record it refers to, as a
// number (true and false as 1 and 0, other values as none) or as text in Portuguese order.
std::string orderKey(const std::string &resource, const RecordOrder &order)
{
    // A correlated subquery looks up the referenced record whose id equals this record's member
    // and orders by the text of its referencedMember; a record pointing nowhere gets NULL.
    if (!order.referencedResource.empty())
        return RecordStore::orderedText("(SELECT CAST(json_extract(referenced.dados, " + jsonPath(order.referencedMember)
            + ") AS TEXT) FROM " + table(order.referencedResource) + " AS referenced WHERE referenced.id = json_extract("
            + table(resource) + ".dados, " + jsonPath(order.member) + "))");
    const std::string value = memberExpression(order.member);
    if (!order.numeric)
        return RecordStore::orderedText("CAST(" + value + " AS TEXT)");
    // json_type names the stored type, so a number stored as text, or any other type, falls past
    // every WHEN and orders as NULL.
    return "CASE json_type(dados, " + jsonPath(order.member) + ") WHEN 'integer' THEN " + value + " WHEN 'real' THEN "
        + value + " WHEN 'true' THEN 1 WHEN 'false' THEN 0 END";
}
} // namespace

SqliteRecordStore::SqliteRecordStore(const std::string &path)
{
    // FULLMUTEX opens the connection in serialised mode, so SQLite also guards each call itself.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle must
        // still be closed; a null handle means none could be allocated.
        const std::string error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open database " + path + ": " + error);
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        SqlitePortugueseText::install(m_db);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
    // WAL lets readers go on while one writer writes; foreign_keys is off by default in SQLite and
    // is set per connection.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA foreign_keys=ON");
}

SqliteRecordStore::~SqliteRecordStore()
{
    sqlite3_close(m_db);
}

void SqliteRecordStore::transaction(const std::function<void()> &work)
{
    // IMMEDIATE takes the write lock at BEGIN, so a writing transaction waits (within the busy
    // timeout) at the start instead of failing midway when it tries to upgrade from a read lock.
    run("BEGIN IMMEDIATE", work);
}

void SqliteRecordStore::read(const std::function<void()> &work)
{
    // A deferred BEGIN takes no lock until the first statement reads.
    run("BEGIN", work);
}

void SqliteRecordStore::run(const char *begin, const std::function<void()> &work)
{
    // Serialises whole transactions on the one connection: without it, two threads' statements
    // would interleave within one BEGIN ... COMMIT.
    std::lock_guard<std::mutex> lock(m_mutex);
    execute(begin);
    try {
        work();
        execute("COMMIT");
    } catch (...) {
        rollbackIfOpen();
        throw;
    }
}

// A failed statement or COMMIT may have ended the transaction already (SQLite rolls back by itself
// on a full disk) or left it open (a constraint checked at COMMIT): only an open one is rolled back,
// so the next BEGIN finds none. A failing rollback is reported, not thrown: the first error stands.
void SqliteRecordStore::rollbackIfOpen()
{
    if (sqlite3_get_autocommit(m_db))
        return;
    if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::cerr << "quorelapi-server: sqlite: ROLLBACK failed: " << sqlite3_errmsg(m_db) << "\n";
}

void SqliteRecordStore::execute(const std::string &sql)
{
    char *error = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error); rc != SQLITE_OK) {
        // sqlite3_exec allocates the message itself, so it is copied and then released with
        // sqlite3_free before fail throws.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        fail(rc, "sqlite: " + text + " in " + sql);
    }
}

void SqliteRecordStore::ensureTable(const std::string &resource)
{
    // AUTOINCREMENT keeps the ids of deleted records from being handed out again; the CHECK
    // refuses any dados that is not valid JSON.
    execute("CREATE TABLE IF NOT EXISTS " + table(resource)
        + " (id INTEGER PRIMARY KEY AUTOINCREMENT, dados TEXT NOT NULL CHECK (json_valid(dados)),"
          " versao INTEGER NOT NULL DEFAULT 1)");
    // A database made before records had versions gets the column, every record at version 1.
    Statement columns(m_db, "SELECT 1 FROM pragma_table_info(?) WHERE name = 'versao'");
    columns.bind(1, resource);
    if (!columns.step())
        execute("ALTER TABLE " + table(resource) + " ADD COLUMN versao INTEGER NOT NULL DEFAULT 1");
}

std::optional<Json> SqliteRecordStore::find(const std::string &resource, long long id)
{
    Statement stmt(m_db, "SELECT dados FROM " + table(resource) + " WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
        return std::nullopt;
    return recordFrom(id, stmt.text(0));
}

bool SqliteRecordStore::exists(const std::string &resource, long long id)
{
    Statement stmt(m_db, "SELECT 1 FROM " + table(resource) + " WHERE id = ?");
    stmt.bind(1, id);
    return stmt.step();
}

std::optional<long long> SqliteRecordStore::version(const std::string &resource, long long id)
{
    Statement stmt(m_db, "SELECT versao FROM " + table(resource) + " WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
        return std::nullopt;
    return stmt.integer(0);
}

long long SqliteRecordStore::count(const std::string &resource)
{
    Statement stmt(m_db, "SELECT count(*) FROM " + table(resource));
    // count(*) always yields exactly one row, so step's result is not checked.
    stmt.step();
    return stmt.integer(0);
}

long long SqliteRecordStore::insert(const std::string &resource, const Json &data, long long explicitId)
{
    // A positive explicitId is stored as given, and an id already taken fails the primary key so
    // step throws. Otherwise SQLite picks the id and last_insert_rowid reads it back from this
    // connection. Either way versao starts at its default of 1.
    if (explicitId > 0) {
        Statement stmt(m_db, "INSERT INTO " + table(resource) + " (id, dados) VALUES (?, ?)");
        stmt.bind(1, explicitId);
        stmt.bind(2, data.dump());
        stmt.step();
        return explicitId;
    }
    Statement stmt(m_db, "INSERT INTO " + table(resource) + " (dados) VALUES (?)");
    stmt.bind(1, data.dump());
    stmt.step();
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteRecordStore::update(const std::string &resource, long long id, const Json &data)
{
    // Each successful update increments versao: a record written twice since insertion is at
    // version 3.
    Statement stmt(m_db, "UPDATE " + table(resource) + " SET dados = ?, versao = versao + 1 WHERE id = ?");
    stmt.bind(1, data.dump());
    stmt.bind(2, id);
    stmt.step();
    // sqlite3_changes counts the rows of the last statement on this connection; 0 means no record
    // had that id.
    return sqlite3_changes(m_db) > 0;
}

bool SqliteRecordStore::remove(const std::string &resource, long long id)
{
    Statement stmt(m_db, "DELETE FROM " + table(resource) + " WHERE id = ?");
    stmt.bind(1, id);
    stmt.step();
    return sqlite3_changes(m_db) > 0;
}

Json SqliteRecordStore::page(const std::string &resource, const RecordQuery &query)
{
    std::string where;
    // Conditions are joined with AND; with none, the table is not filtered.
    for (const RecordCondition &condition : query.conditions) {
        where += where.empty() ? " WHERE " : " AND ";
        const std::string expression = memberExpression(condition.member);
        // Contains matches a substring of the member's text, both sides passed through
        // searchedText; the other kind matches one of the numbers, with one placeholder per
        // number.
        if (condition.kind == RecordCondition::Kind::Contains) {
            where += "instr(" + searchedText("CAST(" + expression + " AS TEXT)") + ", " + searchedText("?") + ") > 0";
        } else {
            where += expression + " IN (";
            for (size_t i = 0; i < condition.numbers.size(); ++i)
                where += i ? ",?" : "?";
            where += ")";
        }
    }
    // Binds in the same order the WHERE text was built and returns the next free index, so the
    // LIMIT and OFFSET placeholders follow the conditions.
    const auto bindConditions = [&query](Statement &stmt) {
        int index = 1;
        for (const RecordCondition &condition : query.conditions) {
            if (condition.kind == RecordCondition::Kind::Contains)
                stmt.bind(index++, condition.text);
            else
                for (double number : condition.numbers)
                    stmt.bind(index++, number);
        }
        return index;
    };

    // The total counts every matching record, not just this page, so it runs with the same
    // conditions and no LIMIT.
    Statement counter(m_db, "SELECT count(*) FROM " + table(resource) + where);
    bindConditions(counter);
    counter.step();
    const long long total = counter.integer(0);

    Statement rows(m_db, "SELECT id, dados FROM " + table(resource) + where + orderBy(query.order, [&resource](const RecordOrder &order) { return orderKey(resource, order); }) + " LIMIT ? OFFSET ?");
    int index = bindConditions(rows);
    rows.bind(index++, query.size);
    // page counts from 0: page 2 of size 20 gives OFFSET 40, which is rows 41 to 60.
    rows.bind(index, query.page * query.size);
    Json content = Json::array();
    while (rows.step())
        content.push_back(recordFrom(rows.integer(0), rows.text(1)));

    return pageObject(std::move(content), total, query);
}

bool SqliteRecordStore::isReferenced(
    const std::string &resource, const std::string &listPath, const std::string &memberPath, long long id)
{
    // Without listPath the member sits directly in each record; with it, json_each walks the array
    // at listPath and the member is read from each element. Example: listPath "itens" and
    // memberPath "produto" find a record holding id in any itens[n].produto. LIMIT 1 stops at the
    // first match.
    const std::string sql = listPath.empty()
        ? "SELECT 1 FROM " + table(resource) + " WHERE json_extract(dados, " + jsonPath(memberPath) + ") = ? LIMIT 1"
        : "SELECT 1 FROM " + table(resource) + ", json_each(" + table(resource) + ".dados, " + jsonPath(listPath)
            + ") AS elemento WHERE json_extract(elemento.value, " + jsonPath(memberPath) + ") = ? LIMIT 1";
    Statement stmt(m_db, sql);
    stmt.bind(1, id);
    return stmt.step();
}
