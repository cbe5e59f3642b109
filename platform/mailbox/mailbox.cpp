// Posting and receiving. A post is one non-blocking sendto per receiver (a list
// of messages as few as the datagram size allows); a full receiver loses the
// message, a dead one loses its socket file.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "gx_mailbox.h"
#include "mailbox_folder.h"
#include "mailbox_wire.h"

namespace gx::mailbox {

namespace {

bool FillAddress(const std::string &path, sockaddr_un &address)
{
    if (path.size() > folder::kMaxPath)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A sending socket of its own per thread: posting may come from any thread.
class TSender {
public:
    TSender() : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        // Datagrams waiting in a receiver's queue count against the sender's
        // buffer: room for the full queues of a few receivers that stopped
        // reading, so they do not hold up the others (the system may grant less).
        const int bytes = 1 << 20;
        if (fd_ >= 0)
            setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
    ~TSender()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    enum class TResult { Sent, Full, Dead };
    TResult Send(const std::string &path, const unsigned char *data, size_t length)
    {
        sockaddr_un address;
        if (fd_ < 0 || !FillAddress(path, address))
            return TResult::Full;
        for (;;) {
            const ssize_t n = sendto(fd_, data, length, MSG_DONTWAIT | MSG_NOSIGNAL,
                                     reinterpret_cast<const sockaddr *>(&address), sizeof address);
            if (n >= 0)
                return TResult::Sent;
            if (errno == EINTR)
                continue;
            return errno == ECONNREFUSED || errno == ENOENT ? TResult::Dead : TResult::Full;
        }
    }

private:
    int fd_;
};

// Whether a socket is bound at path: a datagram connect to a socket file
// nobody reads is refused.
bool Bound(const std::string &path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell; keep it
    const int rc = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const int why = errno;
    close(fd);
    return rc == 0 || (why != ECONNREFUSED && why != ENOENT);
}

// Live receivers matching class (and title); stale sockets are removed. With
// probe, each socket is also checked for a reader (a pid may have been reused).
std::vector<folder::TEntry> LiveEntries(const std::string *className, const std::string *title,
                                        bool probe = false)
{
    std::vector<folder::TEntry> live;
    const std::string where = MailboxFolder();
    if (where.empty())
        return live;
    for (folder::TEntry &e : folder::Entries(where)) {
        if (folder::ProcessGone(e.info.pid)) {
            unlink(e.path.c_str());
            continue;
        }
        if ((className && e.info.className != *className) || (title && e.info.title != *title))
            continue;
        if (probe && !Bound(e.path)) {
            unlink(e.path.c_str());
            continue;
        }
        live.push_back(std::move(e));
    }
    return live;
}

// The folder's receivers as last read, for posting: reading the folder costs a
// dozen system calls, and the DMX output posts up to 32 messages a pass. The
// list is used again while the folder is unchanged; a change in the last
// moments is not trusted (time stamps are coarse), so then it is read anew. A
// receiver that went away since is found by its failed send, which removes
// its socket and so changes the folder.
class TPostTargets {
public:
    std::vector<folder::TEntry> Entries(const std::string &where)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        struct stat st {};
        if (lstat(where.c_str(), &st) != 0)
            return LiveEntries(nullptr, nullptr);
        if (settled_ && where == where_ && st.st_dev == dev_ && st.st_ino == ino_ &&
            st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec)
            return entries_;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        entries_ = LiveEntries(nullptr, nullptr); // may remove dead sockets
        settled_ = lstat(where.c_str(), &st) == 0 &&
                   (now.tv_sec - st.st_mtim.tv_sec) * 1000000000L + (now.tv_nsec - st.st_mtim.tv_nsec) > kSettledNs;
        where_ = where;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        mtime_ = st.st_mtim;
        return entries_;
    }
    void Forget()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settled_ = false;
    }

private:
    static constexpr long kSettledNs = 50000000L;
    std::mutex mutex_;
    bool settled_ = false;
    std::string where_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    timespec mtime_ {};
    std::vector<folder::TEntry> entries_;
};

TPostTargets g_postTargets;

// Datagrams to send to each receiver, in order, and the messages each carries.
struct TPacket {
    const unsigned char *data;
    size_t length;
    size_t messages;
};

struct TDelivery {
    int whole = 0;    // receivers that took every packet
    size_t most = 0;  // messages taken by the receiver that took the most
};

// A receiver that refuses a packet (a full queue) is sent nothing more, so
// what it took is the list's beginning, and a full receiver costs one call.
// firstOnly: stop at the first receiver that took anything.
TDelivery Deliver(const std::string &className, const std::string *title, const TPacket *packets, size_t count,
                  bool firstOnly)
{
    TDelivery delivery;
    const std::string where = MailboxFolder();
    if (where.empty() || count == 0)
        return delivery;
    thread_local TSender sender; // one sending socket per thread, for its life
    for (const folder::TEntry &e : g_postTargets.Entries(where)) {
        if (e.info.className != className || (title && e.info.title != *title))
            continue;
        size_t sent = 0;
        size_t messages = 0;
        TSender::TResult result = TSender::TResult::Sent;
        for (; sent < count; ++sent) {
            result = sender.Send(e.path, packets[sent].data, packets[sent].length);
            if (result != TSender::TResult::Sent)
                break;
            messages += packets[sent].messages;
        }
        if (result == TSender::TResult::Dead) {
            unlink(e.path.c_str());
            g_postTargets.Forget();
        }
        if (sent == count)
            ++delivery.whole;
        delivery.most = std::max(delivery.most, messages);
        // The first live receiver is the one: a full queue loses the message,
        // as it would for that receiver alone; only a dead one passes it on.
        if (firstOnly && (messages > 0 || result != TSender::TResult::Dead))
            break;
    }
    return delivery;
}

int Post(const std::string &className, const std::string *title, const TMessage &message, bool firstOnly)
{
    unsigned char datagram[wire::kMaxDatagram];
    const size_t length = wire::Encode(message, datagram);
    if (length == 0)
        return 0;
    const TPacket packet{datagram, length, 1};
    return Deliver(className, title, &packet, 1, firstOnly).whole;
}

TDelivery PostBatch(const std::string &className, const std::string *title, const std::vector<TMessage> &messages,
                    bool firstOnly)
{
    std::vector<wire::TBatchDatagram> datagrams;
    if (!wire::EncodeBatch(messages, datagrams))
        return {};
    std::vector<TPacket> packets;
    packets.reserve(datagrams.size());
    for (const wire::TBatchDatagram &d : datagrams)
        packets.push_back({d.bytes.data(), d.bytes.size(), d.messages});
    return Deliver(className, title, packets.data(), packets.size(), firstOnly);
}

std::atomic<long> g_serial{0};

class TSocketReceiver final : public TReceiver {
public:
    // A wake-up reads at most this many datagrams, and stops after the one
    // that brings its messages to kMessagesPerWake (a datagram is handed on
    // whole), so one wake-up hands on fewer than kMessagesPerWake + 240.
    static constexpr int kDatagramsPerWake = 16;
    static constexpr size_t kMessagesPerWake = 256;

    TSocketReceiver(std::string className, std::string title, THandler handler, int fd, std::string path)
        : className_(std::move(className)), title_(std::move(title)), handler_(std::move(handler)), fd_(fd),
          path_(std::move(path)), notifier_(fd, QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readAll(); });
    }
    ~TSocketReceiver() override
    {
        *alive_ = false;
        notifier_.setEnabled(false);
        unlink(path_.c_str());
        close(fd_);
    }
    const std::string &ClassName() const override { return className_; }
    const std::string &Title() const override { return title_; }
    uint64_t DroppedCount() const override { return dropped_; }

private:
    void readAll()
    {
        // The handler may destroy this receiver; stop reading when it does.
        std::shared_ptr<bool> alive = alive_;
        unsigned char buffer[wire::kMaxReceived + 1];
        std::vector<TMessage> messages; // here, not in the receiver, which the handler may destroy
        // What waits is read now (the queue is short), but no more than a
        // bounded share per wake-up: a sender that keeps the queue full must not
        // hold the thread, whose event loop runs the pass. The notifier wakes
        // again at once for the rest.
        size_t handled = 0;
        for (int datagrams = 0; datagrams < kDatagramsPerWake && handled < kMessagesPerWake; ++datagrams) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (!wire::DecodeAny(buffer, static_cast<size_t>(n), messages)) {
                ++dropped_;
                continue;
            }
            for (const TMessage &message : messages) {
                if (handler_)
                    handler_(message);
                if (!*alive)
                    return;
            }
            handled += messages.size();
        }
    }

    std::string className_;
    std::string title_;
    THandler handler_;
    int fd_;
    std::string path_;
    QSocketNotifier notifier_;
    uint64_t dropped_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<TReceiver> TReceiver::Create(const std::string &className, const std::string &title,
                                             THandler handler, std::string *error)
{
    std::string why;
    const std::string where = MailboxFolder(&why);
    if (where.empty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    if (className.empty()) {
        if (error)
            *error = "a mailbox receiver needs a class name";
        return nullptr;
    }
    const std::string path =
        where + "/" + folder::SocketName(className, title, static_cast<long>(getpid()), ++g_serial);
    sockaddr_un address;
    if (!FillAddress(path, address)) {
        if (error)
            *error = "mailbox socket path too long: " + path;
        return nullptr;
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("mailbox socket: ") + std::strerror(errno);
        return nullptr;
    }
    unlink(path.c_str()); // a socket of an earlier process with this pid
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (error)
            *error = "cannot bind mailbox socket " + path + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<TSocketReceiver>(className, title, std::move(handler), fd, path);
}

int PostToClass(const std::string &className, const TMessage &message)
{
    return Post(className, nullptr, message, false);
}

bool PostTo(const std::string &className, const std::string &title, const TMessage &message)
{
    return Post(className, &title, message, true) > 0;
}

int PostBatchToClass(const std::string &className, const std::vector<TMessage> &messages)
{
    return PostBatch(className, nullptr, messages, false).whole;
}

size_t PostBatchTo(const std::string &className, const std::string &title, const std::vector<TMessage> &messages)
{
    return PostBatch(className, &title, messages, true).most;
}

bool ReceiverExists(const std::string &className, const std::string *title)
{
    return !LiveEntries(&className, title, true).empty();
}

std::vector<TReceiverInfo> ListReceivers()
{
    std::vector<TReceiverInfo> list;
    for (folder::TEntry &e : LiveEntries(nullptr, nullptr, true))
        list.push_back(std::move(e.info));
    return list;
}

} // namespace gx::mailbox
