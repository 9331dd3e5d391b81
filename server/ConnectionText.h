#pragma once

#include <string>

// How the server shows a database address in its messages and logs: a PostgreSQL address without
// its password, a SQLite path as it is.
class ConnectionText final
{
public:
    // A PostgreSQL URI rebuilt from the parts libpq reads ("postgresql://user@host:port/name?..."),
    // leaving out the password (and that of an SSL key) wherever it was written: in the user part or
    // as a parameter. An address libpq cannot read is not shown at all.
    static std::string withoutPassword(const std::string &database);
};
