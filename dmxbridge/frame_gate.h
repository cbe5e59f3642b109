// Turns a stream of level changes into frames: the levels a host posts in one
// processing pass arrive as a burst, and the burst goes out as one frame once
// the messages pause, or at the latest a few milliseconds after its first
// message. Frames are never closer together than one pass at the default
// 10 ms, so a burst the host was interrupted in waits for the next one.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class TFrameGate : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    // Where the gate reads the time: the steady clock, or a test's driven one.
    using TNow = std::function<Clock::time_point()>;
    static constexpr std::chrono::microseconds kQuiet{2000};
    static constexpr std::chrono::microseconds kMaxHold{7000};
    static constexpr std::chrono::microseconds kMinSpacing{10000};

    explicit TFrameGate(std::function<void()> flush, TNow now = [] { return Clock::now(); });

    // A level changed now.
    void Changed();
    // What the gate's timer calls: the burst goes out if it is due now,
    // otherwise the timer waits on.
    void Service();
    bool Pending() const { return pending_; }

private:
    Clock::time_point due() const;

    std::function<void()> flush_;
    TNow now_;
    QTimer timer_;
    bool pending_ = false;
    Clock::time_point first_;
    Clock::time_point last_;
    Clock::time_point lastFlush_;
};
