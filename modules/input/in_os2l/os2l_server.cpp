/*
 * Runs a small TCP server on one thread: the constructor opens the listening socket and starts
 * Run(), which waits in poll() for the stop event, new connections and client bytes. Received
 * bytes go through the client's own framer, and each complete object is applied to the shared
 * cells and counted as a message or as ignored. The client list belongs to Run() alone; other
 * threads see only the atomic count. The destructor signals the event, joins the thread and then
 * closes the descriptors, so the cells must outlive the server.
 */
#include "os2l_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "os2l_framer.h"

namespace gx::os2l {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// The framer lives with the connection because an object may be split across reads; sharing one
// would mix the senders' bytes.
struct TClient {
    int fd = -1;
    TFramer framer;
};

} // namespace

TServer::TServer(uint16_t port, TCells &cells) : cells_(cells)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
        problem_ = std::string("no TCP socket: ") + std::strerror(errno);
        return;
    }
    // Lets the port be bound again while old connections on it are still in TIME_WAIT, as after a
    // quick restart on the same port.
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    // getsockname overwrites a with the bound address. For port 0 this is where the number picked
    // by the system comes from; a.sin_port would otherwise still be 0.
    if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        problem_ = "TCP port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(listenFd_);
        // -1 is what Listening() tests, and it keeps the destructor from closing the descriptor a
        // second time.
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, since Run() uses both descriptors at once and without a lock.
    thread_ = std::thread([this] { Run(); });
}

TServer::~TServer()
{
    // Not joinable when the constructor returned early; then there is no thread to wake.
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
        // The join comes before the closing below, because Run() may still be polling these
        // descriptors.
        thread_.join();
    }
    for (int fd : {listenFd_, stopFd_})
        if (fd >= 0)
            ::close(fd);
}

void TServer::Run()
{
    std::vector<std::unique_ptr<TClient>> clients;
    std::vector<pollfd> fds;
    std::unique_ptr<char[]> chunk(new char[kReadChunk]);
    // Kept in reserve: with every descriptor in use, a waiting connection is
    // taken with it and closed, so the listening socket does not stay ready.
    int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (;;) {
        fds.clear();
        // The order is fixed: slot 0 is the stop event, slot 1 the listener, and client k sits in
        // slot k + 2.
        fds.push_back({stopFd_, POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (const auto &c : clients)
            fds.push_back({c->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Checked before any client, so a stop is not held up by waiting data.
        if (fds[0].revents)
            break;
        // Clients first: their fds are the ones just polled.
        for (size_t k = clients.size(); k-- > 0;) {
            // Walking backwards keeps k and k + 2 in step when a client is erased: with three
            // clients, removing k = 1 moves only client 2, which has been handled already.
            const short events = fds[k + 2].revents;
            if (!events)
                continue;
            TClient &c = *clients[k];
            // A hang-up alone (POLLHUP) is left to recv, which still delivers the bytes waiting
            // and then returns 0.
            bool closed = (events & (POLLERR | POLLNVAL)) != 0;
            if (!closed) {
                // One read per client and round, so a busy sender cannot hold up the others; poll
                // reports what is left again.
                const ssize_t n = ::recv(c.fd, chunk.get(), kReadChunk, 0);
                if (n > 0) {
                    c.framer.Feed(chunk.get(), static_cast<size_t>(n), [this](const std::string &json) {
                        if (Apply(json, cells_))
                            cells_.messages.fetch_add(1);
                        else
                            cells_.ignored.fetch_add(1);
                    });
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    // 0 means the peer has closed its side. EAGAIN and EINTR only mean nothing was
                    // read this time, and the connection stays.
                    closed = true;
                }
            }
            if (closed) {
                ::close(c.fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) {
                    if ((errno == EMFILE || errno == ENFILE) && spare >= 0) {
                        ::close(spare);
                        const int refused = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                        if (refused >= 0)
                            ::close(refused);
                        spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                        continue;
                    }
                    break;
                }
                // Accepting and closing takes the connection out of the queue; left there, it
                // would make poll return at once every round.
                if (static_cast<int>(clients.size()) >= kMaxClients) {
                    ::close(fd); // full: the connections there keep their place
                    continue;
                }
                auto c = std::make_unique<TClient>();
                c->fd = fd;
                clients.push_back(std::move(c));
            }
        }
        // Published once per round, after both removals and additions.
        clients_.store(static_cast<int>(clients.size()));
    }
    for (const auto &c : clients)
        ::close(c->fd);
    if (spare >= 0)
        ::close(spare);
    clients_.store(0);
}

} // namespace gx::os2l
