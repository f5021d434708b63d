#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

// A TCP proxy on loopback in front of one server port, standing in for a
// network far away: every chunk of bytes either way is held back delayMs
// before it is passed on, so one question and its answer cost twice the
// delay. It counts round trips: each time the server begins to answer after
// the desk has sent something. It listens on 127.0.0.1 only, on a free
// port, and ends (closing every connection) when destroyed.
class DelayProxy {
public:
    DelayProxy(quint16 targetPort, int delayMs = 0);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    quint16 port() const { return m_port; }
    // Applies to the bytes read from now on.
    void setDelay(int delayMs) { m_delayMs = delayMs; }
    int delay() const { return m_delayMs; }
    // Round trips since the proxy started or the count was last reset.
    long roundTrips() const { return m_roundTrips; }
    void resetCount() { m_roundTrips = 0; }

private:
    void run();
    quint16 m_targetPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_delayMs;
    std::atomic<long> m_roundTrips{0};
    std::thread m_thread;
};

// The server name of a test folder (serverNameFor) with its port replaced by
// the proxy's, and a password file of its own beside: a copy of PGPASSFILE
// whose entries for the server's port also hold for the proxy's. Write it
// into "Server.Dat" to make the program connect through the proxy.
QString serverNameThroughProxy(const QString &serverName, const DelayProxy &proxy, const QString &folder);

} // namespace testsupport
