/*
 * Turns a database address into text fit for messages. An address RecordStore does not take for
 * PostgreSQL passes through unchanged; a PostgreSQL one is parsed by libpq and rebuilt as a URI
 * from its non-empty settings, without the password keywords.
 */
#include "server/ConnectionText.h"

#include "server/RecordStore.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// A part of a URI with every character but the unreserved ones percent-encoded.
std::string uriEncoded(const std::string &text)
{
    std::string encoded;
    for (const unsigned char c : text) {
        // Letters, digits and -._~ stay as they are; every other byte, each byte of a UTF-8
        // character included, becomes %XX, so '@' in a user name becomes %40.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += char(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

bool isSecret(const std::string &keyword)
{
    return keyword == "password" || keyword == "sslpassword";
}

} // namespace

std::string ConnectionText::withoutPassword(const std::string &database)
{
    if (!RecordStore::isPostgres(database))
        return database;
    char *error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(database.c_str(), &error), PQconninfoFree);
    // libpq's message may quote the part it could not read, which may be the password.
    PQfreemem(error);
    if (!options)
        return "postgresql://(an address libpq cannot read)";
    std::map<std::string, std::string> parts;
    // The option array ends at a null keyword; unset and empty values are skipped, and the map
    // sorts the rest by keyword.
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option)
        if (option->val && *option->val && !isSecret(option->keyword))
            parts[option->keyword] = option->val;
    // Erasing what it takes keeps user, host, port and dbname out of the parameters that follow.
    const auto take = [&parts](const char *keyword) {
        const auto it = parts.find(keyword);
        if (it == parts.end())
            return std::string();
        std::string value = it->second;
        parts.erase(it);
        return value;
    };
    const std::string user = take("user");
    const std::string host = take("host");
    const std::string port = take("port");
    const std::string name = take("dbname");
    std::string text = "postgresql://" + (user.empty() ? "" : uriEncoded(user) + "@") + uriEncoded(host)
        + (port.empty() ? "" : ":" + uriEncoded(port)) + (name.empty() ? "" : "/" + uriEncoded(name));
    char separator = '?';
    for (const auto &[keyword, value] : parts) {
        text += separator + keyword + "=" + uriEncoded(value);
        separator = '&';
    }
    return text;
}
