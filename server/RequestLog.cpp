#include "server/RequestLog.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

struct ServedRequest
{
    std::string id;
    Clock::time_point start;
};

// The request the calling thread is serving, if any.
thread_local std::optional<ServedRequest> served;

// 16 hex digits at random, so the ids of several server processes writing to one place do not meet.
std::string newId()
{
    thread_local std::mt19937_64 generator {std::random_device {}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

} // namespace

RequestLog::RequestLog() : m_sink([](const std::string &line) { std::cerr << line << std::endl; })
{ }

void RequestLog::setSink(Sink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

std::string RequestLog::begin()
{
    served = ServedRequest {newId(), Clock::now()};
    return served->id;
}

std::string RequestLog::currentId()
{
    return served ? served->id : begin();
}

void RequestLog::finished(const std::string &method, const std::string &path, int status)
{
    const std::string id = currentId();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - served->start);
    served.reset();
    write(method + " " + path + " " + std::to_string(status) + " " + std::to_string(elapsed.count()) + " ms " + id);
}

void RequestLog::failure(const std::string &detail)
{
    write("request " + currentId() + " failed: " + detail);
}

// Control characters (a path may carry a decoded line break, a database message several lines)
// become blanks, so every entry stays one line and none can forge another.
void RequestLog::write(std::string line)
{
    for (char &c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    std::lock_guard lock(m_mutex);
    m_sink(line);
}
