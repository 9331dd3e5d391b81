#pragma once

#include "server/RecordValidator.h"
#include "server/RequestLog.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class RecordStore;
class ResourceCatalog;
struct ResourceDefinition;

// The back-end's HTTP interface over a catalog and a store (neither owned). Routes:
//   GET acesso/menus; GET X/campos, X/campos/pesquisa, X/filtros;
//   GET X?size&page&<filtros>, GET X/<consulta>?...; GET/PUT/DELETE X/{id}; POST X;
//   a record's answer carries its version as ETag, and PUT/DELETE with If-Match are conditional on it
//   (and may be required to carry it);
//   POST /process (the JSON formatting service).
// Errors answer a JSON array of {"mensagemUsuario", "mensagemDesenvolvedor"}; a failure of the server
// itself answers only a request id, under which its detail goes to the log. Every answer carries its
// request id in X-Request-Id and leaves a line in the log.
// It owns the listening server: plain HTTP, or only HTTPS when given a certificate and its key.
class ApiServer final
{
public:
    static constexpr size_t kMaxBodyBytes = 1024 * 1024;
    // Threads kept for serving connections; each connection holds one while it is open (a kept-alive
    // one while it waits for its next request).
    static constexpr size_t kThreads = 64;
    // When all are held, more are started up to this many, so connections that hold theirs (a slow
    // or stalled client's) leave a thread for new requests until they time out.
    static constexpr size_t kMostThreads = 512;
    // How long a connection may keep a thread without progress: waiting for the next bytes of a
    // request, for the client to take the next bytes of an answer, for a kept-alive connection's
    // next request.
    static constexpr std::chrono::seconds kReadTimeout {3};
    static constexpr std::chrono::seconds kWriteTimeout {5};
    static constexpr std::chrono::seconds kKeepAliveTimeout {5};

    // PEM files: the certificate (with its chain, if any) and its private key. Both empty: plain HTTP.
    struct TlsFiles
    {
        std::string certificate;
        std::string key;
    };

    // Throws std::runtime_error, saying why, when TLS files are given but cannot serve (unreadable,
    // not PEM, or a key that does not belong to the certificate).
    ApiServer(const ResourceCatalog &catalog, RecordStore &store, const TlsFiles &tls = {});
    ~ApiServer();
    ApiServer(const ApiServer &) = delete;
    ApiServer &operator=(const ApiServer &) = delete;

    // From now on every request must carry "Authorization: Bearer <one of tokens>"; others are
    // answered 401 with "WWW-Authenticate: Bearer". Call before listen(); empty keeps it open.
    void requireTokens(std::vector<std::string> tokens);
    // From now on a PUT or DELETE of a record must carry If-Match; one without it is answered 428.
    void requireIfMatch(bool required);
    // Binds host:port (port 0 picks a free one); returns the port bound, or -1.
    int bind(const std::string &host, int port);
    // Serves until stop(); call after bind().
    bool listen();
    void stop();
    // Where the request lines and absorbed failures go (standard error unless a sink is set).
    RequestLog &log() { return m_log; }

    // A record as stored, with its version.
    struct StoredRecord
    {
        nlohmann::ordered_json record;
        long long version = 0;
    };

private:
    void route(const httplib::Request &request, httplib::Response &response);
    void routeResource(
        const httplib::Request &request, httplib::Response &response, const std::vector<std::string> &segments);
    nlohmann::ordered_json listPage(
        const ResourceDefinition &definition, const httplib::Request &request, const nlohmann::ordered_json &fixed);
    // The resource's "campos" with each remote field's count as the store has it now.
    nlohmann::ordered_json withLiveCounts(const ResourceDefinition &definition);
    // POST (id 0) or PUT; a PUT with If-Match over an older version is refused with 412.
    StoredRecord save(const ResourceDefinition &definition, const httplib::Request &request, long long id);
    // DELETE; with If-Match over an older version refused with 412.
    void remove(const ResourceDefinition &definition, const httplib::Request &request, long long id);
    void format(const httplib::Request &request, httplib::Response &response);
    bool isAuthorized(const httplib::Request &request) const;
    // A 500 naming only the request id; the detail goes to the log under that id.
    void sendInternalError(httplib::Response &response, const std::string &detail);

    const ResourceCatalog &m_catalog;
    RecordStore &m_store;
    RecordValidator m_validator;
    RequestLog m_log;
    std::unique_ptr<httplib::Server> m_server;
    std::vector<std::string> m_tokens;
    bool m_requireIfMatch = false;
    int m_listeningSocket = -1; // the socket bind() bound, to widen its backlog
};
