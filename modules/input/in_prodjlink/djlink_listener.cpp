/*
 * Turns datagrams from two UDP ports into per-player atomic cells that other threads read without
 * a lock. The constructor opens the sockets and starts one thread, in which Run waits in poll and
 * hands each datagram to Take, the only writer of the cells. FollowedPlayer works on the reading
 * side and picks a player from them. The destructor wakes the thread through an eventfd and joins
 * it before closing the descriptors.
 */
#include "djlink_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "beat_window.h"

namespace gx::djlink {

namespace {

constexpr int64_t kPlayingGapMs = 2000; // beats further apart: the player stopped
constexpr int64_t kMasterValidMs = 2000;

int OpenUdp(uint16_t port, std::string &problem)
{
    // Run depends on the non-blocking mode: its inner loop reads until recv fails, and a blocking
    // socket would hang there and miss the stop event.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        problem += "no UDP socket: " + std::string(std::strerror(errno)) + ". ";
        return -1;
    }
    const int on = 1;
    // Other listeners on this machine (another module, a second program) share the port.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        problem += "UDP port " + std::to_string(port) + ": " + std::strerror(errno) + ". ";
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TListener::TListener(TClock clock, uint16_t beatPort, uint16_t statusPort) : clock_(clock)
{
    beatFd_ = OpenUdp(beatPort, problem_);
    statusFd_ = OpenUdp(statusPort, problem_);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the eventfd the thread could not be told to end, so none starts. One open socket is
    // enough, as poll skips negative descriptors.
    if (stopFd_ >= 0 && (beatFd_ >= 0 || statusFd_ >= 0))
        thread_ = std::thread([this] { Run(); });
}

TListener::~TListener()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {beatFd_, statusFd_, stopFd_})
        if (fd >= 0)
            ::close(fd);
}

void TListener::Run()
{
    pollfd fds[3] = {{stopFd_, POLLIN, 0}, {beatFd_, POLLIN, 0}, {statusFd_, POLLIN, 0}};
    unsigned char datagram[2048];
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        for (int k = 1; k <= 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & POLLIN))
                continue;
            for (;;) { // all that waits, so a burst costs one wake-up
                const ssize_t n = ::recv(fds[k].fd, datagram, sizeof datagram, 0);
                if (n < 0)
                    break;
                Take(datagram, static_cast<size_t>(n), k == 2);
            }
        }
    }
}

void TListener::Take(const unsigned char *bytes, size_t count, bool statusPort)
{
    const int64_t now = static_cast<int64_t>(clock_());
    if (statusPort) {
        TStatus status;
        // A status without the flag clears nothing; the master role lapses by age in
        // FollowedPlayer.
        if (ReadStatus(bytes, count, status) && status.master)
            players_[status.device].masterSeenMs.store(now);
        return;
    }
    TBeat beat;
    if (!ReadBeat(bytes, count, beat))
        return;
    // ReadBeat limits device to 1..16, so it can index the array directly. The initial INT64_MIN /
    // 2 makes a first beat count as following a gap, without overflowing the subtraction.
    TPlayerCells &p = players_[beat.device];
    if (now - p.lastBeatMs.load() > kPlayingGapMs)
        p.playingSinceMs.store(now);
    p.lastBeatMs.store(now);
    // With one writing thread a plain load and store suffice. Packing the three values into one
    // store keeps a reader from pairing a new count with an old tempo.
    const uint64_t old = p.beat.load();
    const uint64_t tempo10 = TempoValue(beat.bpm);
    p.beat.store((uint64_t(BeatCount(old) + 1) << 32) | (uint64_t(beat.beatInBar) << 16) | tempo10);
}

int FollowedPlayer(const TListener &listener, int choice, int64_t nowMs)
{
    if (choice >= 1 && choice <= kMaxDevice)
        return choice;
    int master = 0;
    int64_t masterSeen = 0;
    int longest = 0;
    int64_t longestSince = 0;
    // At nowMs 10000, master flags seen at 8500 and 9000 both count and the later wins; one from
    // 7900 has expired. Ties keep the lower player number.
    for (int d = 1; d <= kMaxDevice; ++d) {
        const TPlayerCells &p = listener.Player(d);
        const int64_t seen = p.masterSeenMs.load();
        if (nowMs - seen <= kMasterValidMs && (master == 0 || seen > masterSeen)) {
            master = d;
            masterSeen = seen;
        }
        if (nowMs - p.lastBeatMs.load() <= kPlayingGapMs) {
            const int64_t since = p.playingSinceMs.load();
            if (longest == 0 || since < longestSince) {
                longest = d;
                longestSince = since;
            }
        }
    }
    return master ? master : longest;
}

} // namespace gx::djlink
