// Listens on the Pro DJ Link ports in a thread of its own and keeps, per
// player, what the pass needs in lock-free cells: a count of its beats with
// the beat's place in the bar and its tempo, when its beats began and last
// came, and when its status last called it tempo master. It never sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "djlink_packets.h"

namespace gx::djlink {

struct TPlayerCells {
    // beats (upper 32 bits) | beat in bar (bits 16..23) | tempo x 10 (low 16 bits)
    std::atomic<uint64_t> beat{0};
    std::atomic<int64_t> lastBeatMs{INT64_MIN / 2};
    std::atomic<int64_t> playingSinceMs{0};
    std::atomic<int64_t> masterSeenMs{INT64_MIN / 2};
};

inline uint32_t BeatCount(uint64_t cell) { return static_cast<uint32_t>(cell >> 32); }
inline int BeatInBar(uint64_t cell) { return static_cast<int>((cell >> 16) & 0xff); }
inline uint16_t TempoOf(uint64_t cell) { return static_cast<uint16_t>(cell & 0xffff); }

class TListener {
public:
    using TClock = uint64_t (*)(); // milliseconds; the common unit's ClockMs in the module

    // Binds both ports (shared with other listeners on this machine) and starts
    // the thread. `problem` tells what could not be opened ("" when all was).
    TListener(TClock clock, uint16_t beatPort = kBeatPort, uint16_t statusPort = kStatusPort);
    ~TListener();
    TListener(const TListener &) = delete;
    TListener &operator=(const TListener &) = delete;

    const std::string &Problem() const { return problem_; }
    const TPlayerCells &Player(int device) const { return players_[device]; }

private:
    void Run();
    // The thread's work on one datagram.
    void Take(const unsigned char *bytes, size_t count, bool statusPort);

    TClock clock_;
    int beatFd_ = -1;
    int statusFd_ = -1;
    int stopFd_ = -1;
    std::string problem_;
    TPlayerCells players_[kMaxDevice + 1];
    std::thread thread_;
};

// The player a pass follows: `choice` 1..4, or 0 for the tempo master (the
// player whose status said so within the last 2 s; without status packets the
// player that has been sending beats the longest). 0 when there is none.
int FollowedPlayer(const TListener &listener, int choice, int64_t nowMs);

} // namespace gx::djlink
