#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads that serve the server's connections, one connection at a time each. It starts with
// `kept` threads; when a connection arrives and none is free (every one held by a connection, be it
// a slow client's), it starts another, up to `most`, so new requests do not wait for held
// connections to time out. Threads started stay until shutdown(), which serves what is queued and
// joins them all.
class ConnectionWorkers final : public httplib::TaskQueue
{
public:
    ConnectionWorkers(size_t kept, size_t most);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers &) = delete;
    ConnectionWorkers &operator=(const ConnectionWorkers &) = delete;

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

private:
    void startThread();
    void work();

    const size_t m_most;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    size_t m_free = 0; // threads not serving a task
    bool m_stopping = false;
};
