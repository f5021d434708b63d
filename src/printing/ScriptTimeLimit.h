#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace printing {

// Interrupts a script engine once a time limit has passed, from a thread of
// its own (a script that never ends never returns to check a clock). The
// engine then fails its current and every later evaluation.
class ScriptTimeLimit {
public:
    ScriptTimeLimit(QJSEngine &engine, int milliseconds);
    ~ScriptTimeLimit();
    ScriptTimeLimit(const ScriptTimeLimit &) = delete;
    ScriptTimeLimit &operator=(const ScriptTimeLimit &) = delete;

    bool expired() const { return m_expired; }
    int milliseconds() const { return m_milliseconds; }

private:
    int m_milliseconds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_expired{false};
    std::thread m_thread;
};

} // namespace printing
