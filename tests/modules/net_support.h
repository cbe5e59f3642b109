// Loopback sockets for the network module tests, written with plain POSIX calls
// so the wire format is checked independently of the modules' own Qt sockets,
// and an event pump for those sockets (they run on the Qt event loop).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

namespace gxtest::net {

inline void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until exit, like the host's
}

// Runs the event loop until done() holds or timeoutMs have passed; answers done().
inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::poll(nullptr, 0, 1);
    }
    return true;
}

// Runs the event loop for a while: only where a test must show that nothing happens.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

inline sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A value unit as the wire carries it, spelled out byte by byte.
inline std::string ValueUnit(int channel, uint16_t value)
{
    return std::string{static_cast<char>(channel), '\0', static_cast<char>(value & 0xFF),
                       static_cast<char>(value >> 8)};
}

inline std::string MaskUnit(uint32_t mask)
{
    return std::string{static_cast<char>(mask & 0xFF), static_cast<char>((mask >> 8) & 0xFF),
                       static_cast<char>((mask >> 16) & 0xFF), static_cast<char>(mask >> 24)};
}

// The client side of a connection to a module's server: collects what arrives.
class RawClient {
public:
    // receiveBuffer > 0 shrinks the kernel's receive buffer before connecting.
    explicit RawClient(uint16_t port, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a = Loopback(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool Connected() const { return connected_; }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Reads what has arrived; notes the end of the stream.
    void Poll()
    {
        char chunk[4096];
        while (fd_ >= 0 && !ended_) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0)
                received_.append(chunk, static_cast<size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                ended_ = true;
            else
                break;
        }
    }
    // Pumps events until at least count bytes have arrived in all.
    bool WaitForBytes(size_t count, int timeoutMs = 5000)
    {
        return PumpUntil([&] { Poll(); return received_.size() >= count; }, timeoutMs);
    }
    bool WaitForEnd(int timeoutMs = 5000)
    {
        return PumpUntil([&] { Poll(); return ended_; }, timeoutMs);
    }
    // Takes what has arrived so far.
    std::string Take()
    {
        Poll();
        std::string bytes;
        bytes.swap(received_);
        return bytes;
    }
    bool Ended() const { return ended_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::string received_;
};

// A listening socket standing in for a module's server.
class RawServer {
public:
    explicit RawServer(uint16_t port = 0)
    {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = Loopback(port);
        listening_ = ::bind(listenFd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                     ::listen(listenFd_, 8) == 0;
        socklen_t len = sizeof a;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::fcntl(listenFd_, F_SETFL, O_NONBLOCK);
    }
    ~RawServer()
    {
        CloseClient();
        ::close(listenFd_);
    }
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    bool Listening() const { return listening_; }
    uint16_t Port() const { return port_; }

    // Pumps events until a client has connected (replacing an earlier one).
    bool Accept(int timeoutMs = 5000)
    {
        return PumpUntil([&] {
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0)
                return false;
            CloseClient();
            clientFd_ = fd;
            return true;
        }, timeoutMs);
    }
    bool HasClient() const { return clientFd_ >= 0; }

    // Sends everything (blocking: the module's side reads while events are pumped).
    bool Send(const std::string &bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(clientFd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            else
                return false;
        }
        return true;
    }
    // Pumps events until the peer's kernel holds everything sent, then lets the
    // module read it.
    bool Deliver(int timeoutMs = 5000)
    {
        const bool acked = PumpUntil([&] {
            int unsent = 0;
            return ::ioctl(clientFd_, SIOCOUTQ, &unsent) == 0 && unsent == 0;
        }, timeoutMs);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return acked;
    }
    bool SendAndDeliver(const std::string &bytes) { return Send(bytes) && Deliver(); }

    void CloseClient()
    {
        if (clientFd_ >= 0)
            ::close(clientFd_);
        clientFd_ = -1;
    }

private:
    int listenFd_ = -1;
    int clientFd_ = -1;
    uint16_t port_ = 0;
    bool listening_ = false;
};

} // namespace gxtest::net
