#pragma once

#include <string>

// Empty databases for the back-end's tests, made with the databases' own clients so the stores
// carry no code that wipes data.
class TTestDatabase final
{
public:
    // A database no other live server uses, with no table: a schema of its own (made anew) in the
    // PostgreSQL database QUOREL_TEST_POSTGRESQL names, else `sqlite` (":memory:" or a file path),
    // its tables dropped. Throws std::runtime_error when the database cannot be emptied.
    static std::string Empty(const std::string &sqlite = ":memory:");

    // Drops every table of a database a server uses (a PostgreSQL connection string, or a SQLite
    // file), leaving the server to fail on its next query.
    static void DropTables(const std::string &database);

private:
    static std::string EmptyPostgres(const std::string &database);
    static void DropPostgresTables(const std::string &database);
    static void DropSqliteTables(const std::string &path);
};
