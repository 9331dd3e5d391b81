#pragma once

#include <functional>
#include <mutex>
#include <string>

// The server's log: one line per request answered (method, path, status, milliseconds, request id)
// and one per failure absorbed while answering, each written whole even when requests end at once.
// Lines go to standard error unless a sink is given. A request is followed on the thread that
// serves it, from begin() to finished().
class RequestLog final
{
public:
    using Sink = std::function<void(const std::string &line)>;

    RequestLog();
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    // Lines go to sink from now on (called from the serving threads, one at a time).
    void setSink(Sink sink);

    // Starts timing the request the calling thread serves, under a new id; returns the id.
    std::string begin();
    // The id of the calling thread's request, begun now if it was not.
    std::string currentId();
    // Writes "METHOD path status N ms id" for the calling thread's request and ends it.
    void finished(const std::string &method, const std::string &path, int status);
    // Writes a failure absorbed while serving the calling thread's request, under its id.
    void failure(const std::string &detail);

private:
    void write(std::string line);

    std::mutex m_mutex;
    Sink m_sink;
};
