/*
 * Runs queued tasks on a thread pool that grows on demand: enqueue() starts a thread when the
 * queue outgrows the free threads and the cap allows, and workers take tasks in order under one
 * mutex.
 */
#include "server/ConnectionWorkers.h"

#include <algorithm>

// A cap below kept is raised to kept.
ConnectionWorkers::ConnectionWorkers(size_t kept, size_t most) : m_most(std::max(kept, most))
{
    std::lock_guard lock(m_mutex);
    while (m_threads.size() < kept)
        startThread();
}

ConnectionWorkers::~ConnectionWorkers()
{
    shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // With all threads busy, m_free is 0, so one queued task starts one more thread.
        if (m_tasks.size() > m_free && m_threads.size() < m_most)
            startThread();
    }
    m_queued.notify_one();
}

void ConnectionWorkers::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_queued.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

// Called with m_mutex held. The thread counts as free from now on, so a task queued before it
// runs does not start yet another one.
void ConnectionWorkers::startThread()
{
    ++m_free;
    m_threads.emplace_back([this] { work(); });
}

void ConnectionWorkers::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        // Reached only when stopping, after the queue is drained.
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        --m_free;
        lock.unlock();
        task();
        lock.lock();
        ++m_free;
    }
}
