// quorelapi-server: the sample back-end. Serves the metadata, the records and the formatting
// service on loopback until it is interrupted.
#include "server/ApiServer.h"
#include "server/ConnectionText.h"
#include "server/DatabaseSeeder.h"
#include "server/RecordStore.h"
#include "server/RecordValidator.h"
#include "server/ResourceCatalog.h"
#include "server/ServerOptions.h"

#include <csignal>
#include <filesystem>
#include <iostream>

namespace {

// Points at the server only between the handlers being installed and listen() returning, so a
// signal outside that window does nothing.
ApiServer *runningServer = nullptr;

// Handler for SIGINT and SIGTERM: asking the server to stop makes listen() in main return, and
// main then exits with 0.
void stopOnSignal(int)
{
    if (runningServer)
        runningServer->stop();
}

} // namespace

// Exit codes: 2 for bad options, an unreadable token file or a refused open host; 1 when binding
// fails or any exception escapes setup or serving; 0 after a normal stop.
int main(int argc, char **argv)
{
    ServerOptions options;
    try {
        options = ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument &error) {
        std::cerr << "quorelapi-server: " << error.what() << "\n" << ServerOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << ServerOptions::usage();
        return 0;
    }
    std::vector<std::string> tokens;
    try {
        if (!options.tokenFile.empty())
            tokens = ServerOptions::readTokens(options.tokenFile);
    } catch (const std::invalid_argument &error) {
        std::cerr << "quorelapi-server: " << error.what() << "\n";
        return 2;
    }
    // With no tokens, a host that is not loopback is refused unless --insecure-open is given, and
    // even then only a warning is printed.
    if (tokens.empty() && !ServerOptions::isLoopback(options.host)) {
        if (!options.insecureOpen) {
            std::cerr << "quorelapi-server: refusing to listen on " << options.host
                      << " without --token: anyone on the network could read and change every record "
                         "(--insecure-open does it anyway)\n";
            return 2;
        }
        std::cerr << "quorelapi-server: WARNING: listening on " << options.host
                  << " without --token: anyone who reaches it can read and change every record\n";
    }
    try {
        std::string database = ":memory:";
        // --memory overrides --database; without either, the default database path is used.
        if (!options.memory) {
            database = options.database.empty() ? ServerOptions::defaultDatabase() : options.database;
            const auto folder = std::filesystem::path(database).parent_path();
            // A Postgres connection text has no folder to create; for a file such as "data/app.db"
            // the "data" folder is made, and a bare file name has an empty parent, so nothing is
            // created.
            if (!RecordStore::isPostgres(database) && !folder.empty())
                std::filesystem::create_directories(folder);
        }
        const ResourceCatalog catalog = ResourceCatalog::fromEmbeddedFiles();
        // Declared before the server, so the server is destroyed first and never outlives the
        // store it holds.
        const std::unique_ptr<RecordStore> store = RecordStore::open(database, options.connections);
        ApiServer server(catalog, *store, {options.tlsCertificate, options.tlsKey});
        server.requireTokens(tokens);
        server.requireIfMatch(options.requireIfMatch);
        if (options.seed) {
            const int seeded = DatabaseSeeder::seed(catalog, *store, RecordValidator(catalog, *store));
            // The connection text is printed with its password removed, here and in the listening
            // line.
            if (seeded > 0)
                std::cout << "quorelapi-server: stored " << seeded << " sample records in "
                          << ConnectionText::withoutPassword(database) << "\n";
        }
        // Port printed later is the one bind returns, not the requested one; a negative value
        // means binding failed.
        const int port = server.bind(options.host, options.port);
        if (port < 0) {
            std::cerr << "quorelapi-server: cannot listen on " << options.host << ":" << options.port << "\n";
            return 1;
        }
        runningServer = &server;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        std::cout << "quorelapi-server: listening on " << (options.tlsCertificate.empty() ? "http" : "https") << "://"
                  << options.host << ":" << port << " (database " << ConnectionText::withoutPassword(database) << ")"
                  << std::endl;
        server.listen();
        // Cleared before the server leaves scope, so a late signal cannot reach a destroyed
        // object.
        runningServer = nullptr;
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "quorelapi-server: " << error.what() << "\n";
        return 1;
    }
}
