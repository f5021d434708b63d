/*
 * The constructor starts a thread that waits on the condition variable for the limit. Unless the
 * destructor sets m_stop first, the thread marks the limit expired and interrupts the engine; the
 * destructor sets m_stop, wakes the thread and joins it.
 */
#include "ScriptTimeLimit.h"

#include <QJSEngine>
#include <chrono>

namespace printing {

ScriptTimeLimit::ScriptTimeLimit(QJSEngine &engine, int milliseconds) : m_milliseconds(milliseconds)
{
    m_thread = std::thread([this, &engine] {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_for(lock, std::chrono::milliseconds(m_milliseconds), [this] { return m_stop; })) {
            m_expired = true;
            engine.setInterrupted(true);
        }
    });
}

ScriptTimeLimit::~ScriptTimeLimit()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace printing
