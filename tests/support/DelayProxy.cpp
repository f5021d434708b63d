/*
 * A loopback TCP proxy for tests. The constructor binds a listener on a free port and starts a
 * thread running run(). That thread forwards each accepted connection to the target port and holds
 * every chunk it reads for the set delay before writing it on. It counts a round trip each time
 * the server answers after the desk has sent something. The destructor wakes the thread through a
 * pipe and joins it. serverNameThroughProxy points a PostgreSQL connection URL at the proxy and
 * writes a password file that also serves the proxy's address.
 */
#include "DelayProxy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, to be written to the other at `due`.
struct Chunk {
    Clock::time_point due;
    QByteArray bytes;
};

// One direction of a connection: what is read from `from` waits in the
// queue until it is due, then goes to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    bool ended = false; // `from` closed; the queue still drains
};

// A desk's connection and the proxy's connection to the server for it.
struct Pair {
    Direction up;   // desk -> server
    Direction down; // server -> desk
    // Set by bytes going up and cleared by the first bytes coming down after them, so an answer
    // read in several pieces counts as one round trip.
    bool deskSpoke = false;
    bool closed = false;
};

// TCP_NODELAY keeps small chunks from waiting on Nagle's algorithm, which would add delay of its
// own. Non-blocking mode keeps a recv or send from stalling the single proxy thread.
void setQuick(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The connect itself blocks; the socket turns non-blocking only after it succeeds. Returns -1 on
// any failure.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    setQuick(fd);
    return fd;
}

// Writes the due chunks of the direction; false when its socket failed.
bool flush(Direction &d, Clock::time_point now)
{
    while (!d.queue.empty() && d.queue.front().due <= now) {
        QByteArray &bytes = d.queue.front().bytes;
        const ssize_t n = ::send(d.to, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        // EAGAIN means the socket is full and is not a failure; any other error returns false, and
        // run then closes the pair.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n < bytes.size()) {
            bytes.remove(0, n);
            return true; // the socket is full; poll says when it drains
        }
        d.queue.pop_front();
    }
    return true;
}

} // namespace

DelayProxy::DelayProxy(quint16 targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0 ||
        ::pipe(m_wake) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("the delaying proxy cannot listen on loopback");
    }
    m_port = ntohs(a.sin_port);
    // The thread starts only after m_port is set.
    m_thread = std::thread([this] { run(); });
}

DelayProxy::~DelayProxy()
{
    // Any byte on the pipe makes poll report fds[0], and run leaves its loop.
    const char stop = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void DelayProxy::run()
{
    // Pairs belong to this thread alone.
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Slot 0 is the wake pipe and slot 1 the listener; then each pair has two slots, up then
        // down, in the order of pairs. The read loop below walks the same order.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        int timeoutMs = -1;
        for (const auto &p : pairs) {
            for (const Direction *d : {&p->up, &p->down}) {
                // An ended direction is still polled, with no events, so that every later slot
                // keeps its index.
                short events = d->ended ? 0 : POLLIN;
                if (!d->queue.empty()) {
                    // A chunk due in 2.3 ms gives 3 ms and a past-due chunk gives 0. With nothing
                    // queued, the timeout stays -1 and poll waits only for input.
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(d->queue.front().due - now).count();
                    // A chunk due now (or a full socket) is written below without waiting.
                    const int due = int(std::max<long>(0, wait));
                    timeoutMs = timeoutMs < 0 ? due : std::min(timeoutMs, due);
                }
                fds.push_back({d->from, events, 0});
            }
        }
        ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int desk = ::accept(m_listener, nullptr, nullptr);
            if (desk >= 0) {
                // A server connection is opened for each desk at once; if it fails, the desk is
                // closed.
                const int server = connectTo(m_targetPort);
                if (server < 0) {
                    ::close(desk);
                } else {
                    setQuick(desk);
                    auto p = std::make_unique<Pair>();
                    p->up.from = desk;
                    p->up.to = server;
                    p->down.from = server;
                    p->down.to = desk;
                    pairs.push_back(std::move(p));
                }
            }
        }
        const Clock::time_point readAt = Clock::now();
        const auto delay = std::chrono::milliseconds(m_delayMs.load());
        // Pairs accepted in this pass have no slot yet, so the bounds check gives them no events
        // until the next pass.
        std::size_t at = 2;
        for (auto &p : pairs) {
            for (Direction *d : {&p->up, &p->down}) {
                const short revents = at < fds.size() ? fds[at].revents : 0;
                ++at;
                // POLLHUP and POLLERR are included so that recv reports the end or the error and
                // the direction is marked ended.
                if (d->ended || !(revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(d->from, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                        continue;
                    d->ended = true;
                    continue;
                }
                if (d == &p->up) {
                    p->deskSpoke = true;
                } else if (p->deskSpoke) {
                    p->deskSpoke = false;
                    ++m_roundTrips;
                }
                // With a delay of 0, the chunk is due at once and is written in the flush that
                // follows in this same pass.
                d->queue.push_back({readAt + delay, QByteArray(buffer.data(), int(n))});
            }
        }
        const Clock::time_point writeAt = Clock::now();
        for (auto &p : pairs) {
            const bool ok = flush(p->up, writeAt) && flush(p->down, writeAt);
            // A pair closes once either direction has ended and drained its queue, or once a write
            // fails; both sockets close together.
            const bool drained = (p->up.ended && p->up.queue.empty()) || (p->down.ended && p->down.queue.empty());
            if (!ok || drained) {
                ::close(p->up.from);
                ::close(p->down.from);
                p->closed = true;
            }
        }
        // Removal waits until after the loop so the loop never erases from the vector it is
        // iterating.
        std::erase_if(pairs, [](const std::unique_ptr<Pair> &p) { return p->closed; });
    }
    // On stop, the remaining sockets close and any bytes still queued are dropped.
    for (auto &p : pairs) {
        ::close(p->up.from);
        ::close(p->down.from);
    }
}

QString serverNameThroughProxy(const QString &serverName, const DelayProxy &proxy, const QString &folder)
{
    QUrl url(serverName);
    const QString serverPort = QString::number(url.port(5432));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(proxy.port());
    QFile original(qEnvironmentVariable("PGPASSFILE"));
    QByteArray entries;
    if (original.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : original.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(':');
            // Lines with fewer than five fields are dropped. If PGPASSFILE is unset or unreadable,
            // the new file is written empty.
            if (fields.size() < 5)
                continue;
            entries += line + '\n';
            if (fields[1] == serverPort.toLatin1() || fields[1] == "*") {
                QList<QByteArray> mine = fields;
                mine[0] = "127.0.0.1";
                mine[1] = QByteArray::number(proxy.port());
                entries += mine.join(':') + '\n';
            }
        }
    }
    const QString passFile = QDir(folder).filePath(QStringLiteral("pgpass-proxy"));
    QFile file(passFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the proxy's password file");
    // Owner-only permissions, since libpq ignores a password file that others can read.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(entries);
    file.close();
    QUrlQuery query(url);
    // Removed before it is added, so the URL carries exactly one passfile item.
    query.removeQueryItem(QStringLiteral("passfile"));
    query.addQueryItem(QStringLiteral("passfile"), passFile);
    url.setQuery(query);
    return url.toString();
}

} // namespace testsupport
