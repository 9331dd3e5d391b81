/*
 * Turns the command line into ServerOptions and provides the helpers the server uses around it:
 * the usage text, the default database path, the token file reader and the check of whether a
 * listening address is loopback. parse walks the arguments once, each option taking its value from
 * the next argument, so a later repetition overrides an earlier one. The TLS pair is checked only
 * after all arguments are seen. The helpers are static and keep no state.
 */
#include "server/ServerOptions.h"

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

ServerOptions ServerOptions::parse(const std::vector<std::string> &arguments)
{
    ServerOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Advances i past the value it returns, so the value is never read as an option itself; an
        // option last on the line throws instead of reading past the end.
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--port") {
            const std::string &text = value();
            size_t used = 0;
            int port = -1;
            // std::stoi skips leading blanks and stops at the first non-digit, so used tells
            // whether the whole text was a number: "80x" gives used 2 of 3 and is refused. An
            // empty text makes stoi throw; used stays 0, equal to the size, and the -1 left in
            // port is what rejects it. Port 0 is accepted.
            try {
                port = std::stoi(text, &used);
            } catch (const std::exception &) { }
            if (used != text.size() || port < 0 || port > 65535)
                throw std::invalid_argument("--port: not a port number: " + text);
            options.port = port;
        } else if (argument == "--host") {
            options.host = value();
        } else if (argument == "--db") {
            options.database = value();
        } else if (argument == "--memory") {
            options.memory = true;
        } else if (argument == "--token") {
            options.tokenFile = value();
        } else if (argument == "--tls-cert") {
            options.tlsCertificate = value();
        } else if (argument == "--tls-key") {
            options.tlsKey = value();
        } else if (argument == "--require-if-match") {
            options.requireIfMatch = true;
        } else if (argument == "--insecure-open") {
            options.insecureOpen = true;
        } else if (argument == "--pool") {
            const std::string &text = value();
            // Only one to three digits are read, so atoi cannot overflow; anything else, including
            // "", "+5" and "1000", becomes 0 and is refused together with "0".
            options.connections = text.find_first_not_of("0123456789") == std::string::npos && text.size() <= 3
                ? std::atoi(text.c_str())
                : 0;
            if (options.connections < 1)
                throw std::invalid_argument("--pool: not a number of connections from 1 to 999: " + text);
        } else if (argument == "--no-seed") {
            options.seed = false;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("unknown option: " + argument);
        }
    }
    // True when exactly one of the two was given.
    if (options.tlsCertificate.empty() != options.tlsKey.empty())
        throw std::invalid_argument(
            "--tls-cert and --tls-key go together: HTTPS needs both the certificate and its key");
    return options;
}

std::string ServerOptions::usage()
{
    return "usage: quorelapi-server [--port N] [--host ADDRESS] [--db FILE | --db postgresql://... | --memory] "
           "[--no-seed] [--token FILE] [--insecure-open]\n"
           "                       [--tls-cert FILE --tls-key FILE] [--require-if-match]\n"
           "  --port N     port to listen on (default 8080; 0 picks a free one and prints it)\n"
           "  --host A     address to listen on (default 127.0.0.1)\n"
           "  --db FILE    SQLite database (default "
        + defaultDatabase()
        + ")\n"
          "  --db postgresql://USER@HOST:PORT/NAME\n"
          "               store everything in PostgreSQL (any libpq URI; several servers may share it)\n"
          "  --pool N     PostgreSQL connections serving requests side by side (default twice the cores, plus one)\n"
          "  --memory     keep the database in memory\n"
          "  --no-seed    leave empty tables empty instead of storing the sample records\n"
          "  --token FILE every request must carry \"Authorization: Bearer T\" with a token T of FILE\n"
          "               (one a line); without it only loopback addresses may be listened on\n"
          "  --insecure-open  listen on another address without --token\n"
          "  --tls-cert FILE  serve HTTPS only, showing this PEM certificate (with its chain, if any)\n"
          "  --tls-key FILE   the PEM private key of --tls-cert; both or neither. TLS does not sign\n"
          "                   anyone in: beyond loopback --token is still needed\n"
          "  --require-if-match  PUT and DELETE of a record must carry If-Match with the version read\n"
          "                   (its ETag); without it they are answered 428\n";
}

std::string ServerOptions::defaultDatabase()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    // An empty variable counts as unset: with XDG_DATA_HOME empty and HOME=/home/u the base is
    // /home/u/.local/share; with neither set, it is ./.local/share.
    std::string base = dataHome && *dataHome ? dataHome : std::string(home && *home ? home : ".") + "/.local/share";
    return base + "/quorelapi/quorelapi.db";
}

std::vector<std::string> ServerOptions::readTokens(const std::string &file)
{
    std::ifstream in(file);
    if (!in)
        throw std::invalid_argument("--token: cannot read " + file);
    std::vector<std::string> tokens;
    for (std::string line; std::getline(in, line);) {
        // Blanks are trimmed at both ends, \r among them, so files with CRLF line ends give the
        // same tokens; blanks inside a token are kept.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        tokens.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    }
    if (tokens.empty())
        throw std::invalid_argument("--token: no token in " + file);
    return tokens;
}

bool ServerOptions::isLoopback(const std::string &host)
{
    std::string name = host;
    // Lower-casing serves only the localhost comparison; getaddrinfo below gets host as given.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "localhost" || name == "localhost.")
        return true;
    // Read as the listening socket reads it, but numbers only: a name is never looked up here.
    addrinfo hints {};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *found = nullptr;
    // An empty host or a failed parse returns before anything is allocated, so freeaddrinfo is
    // needed only on the success path.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    // Every address returned must be loopback for the answer to be true; any family other than
    // IPv4 or IPv6 makes it false.
    bool loopback = true;
    for (const addrinfo *address = found; address; address = address->ai_next) {
        if (address->ai_family == AF_INET) {
            const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address->ai_addr);
            loopback &= (ntohl(ipv4->sin_addr.s_addr) >> 24) == 127;
        } else if (address->ai_family == AF_INET6) {
            const in6_addr &ipv6 = reinterpret_cast<const sockaddr_in6 *>(address->ai_addr)->sin6_addr;
            loopback &= IN6_IS_ADDR_LOOPBACK(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127);
        } else {
            loopback = false;
        }
    }
    freeaddrinfo(found);
    return loopback;
}
