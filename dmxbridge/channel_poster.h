// Reports the input universe to the DMX input modules: a channel message for
// every channel (0..255, all a message can name) whose level differs from what
// the receivers were last told, all of them in one post. A receiver's queue is
// small and a host reads it only between passes, so a post that not every
// receiver took is made again a moment later; a newly appearing receiver is
// told every channel.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "ola_link.h"

class TChannelPoster : public QObject {
public:
    static constexpr int kRetryMs = 5;
    // A receiver that reads nothing for this long no longer holds the others back.
    static constexpr int kStallMs = 1000;

    using Clock = std::chrono::steady_clock;
    // Where the poster reads the time: the steady clock, or a test's driven one.
    using TNow = std::function<Clock::time_point()>;

    explicit TChannelPoster(TNow now = [] { return Clock::now(); });

    // Main thread: the input universe's newest levels.
    void Levels(const TDmxFrame &levels, unsigned count);
    uint64_t Posted() const { return posted_; }

private:
    void drain();
    int liveReceivers();

    TNow now_;
    std::array<uint8_t, 256> levels_{};
    // What every receiver was told; -1 = not told (a new receiver).
    std::array<int, 256> told_{};
    std::set<std::pair<int64_t, std::string>> receivers_;
    QTimer retry_;
    qint64 stalledSince_ = -1;
    uint64_t posted_ = 0;
};
