#include "tests/support/TTestDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

std::string TTestDatabase::Empty(const std::string &sqlite)
{
    const char *postgres = std::getenv("QUOREL_TEST_POSTGRESQL");
    if (postgres && *postgres)
        return EmptyPostgres(postgres);
    if (sqlite != ":memory:")
        DropSqliteTables(sqlite);
    return sqlite;
}

std::string TTestDatabase::EmptyPostgres(const std::string &database)
{
    static int schemas = 0;
    const std::string schema = "servidor_" + std::to_string(++schemas);
    const std::unique_ptr<PGconn, decltype(&PQfinish)> admin(PQconnectdb(database.c_str()), &PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to PostgreSQL at " + database + ": " + PQerrorMessage(admin.get()));
    const std::string sql
        = "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema;
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(admin.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
    return database + (database.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

void TTestDatabase::DropTables(const std::string &database)
{
    if (database.rfind("postgres", 0) == 0)
        DropPostgresTables(database);
    else
        DropSqliteTables(database);
}

void TTestDatabase::DropPostgresTables(const std::string &database)
{
    const std::unique_ptr<PGconn, decltype(&PQfinish)> db(PQconnectdb(database.c_str()), &PQfinish);
    if (PQstatus(db.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to PostgreSQL: " + std::string(PQerrorMessage(db.get())));
    const char *sql = "SET client_min_messages = warning; DO $$ DECLARE t text; BEGIN "
                      "FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = current_schema() LOOP "
                      "EXECUTE format('DROP TABLE %I CASCADE', t); END LOOP; END $$";
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(db.get(), sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("cannot drop the tables: ") + PQresultErrorMessage(result.get()));
}

void TTestDatabase::DropSqliteTables(const std::string &path)
{
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open(path.c_str(), &opened);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    const auto check = [&db, &path](int code) {
        if (code != SQLITE_OK)
            throw std::runtime_error("cannot empty " + path + ": " + sqlite3_errmsg(db.get()));
    };
    check(rc);
    std::vector<std::string> tables;
    check(sqlite3_exec(
        db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
        [](void *names, int, char **values, char **) {
            static_cast<std::vector<std::string> *>(names)->push_back(values[0]);
            return 0;
        },
        &tables, nullptr));
    for (const std::string &name : tables)
        check(sqlite3_exec(db.get(), ("DROP TABLE \"" + name + "\"").c_str(), nullptr, nullptr, nullptr));
}
