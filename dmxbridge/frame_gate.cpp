/*
 * Changed() records a burst's times and arms a one-shot timer; Service() then flushes or waits on,
 * both judging by due().
 */
#include "frame_gate.h"

#include <algorithm>

TFrameGate::TFrameGate(std::function<void()> flush, TNow now) : flush_(std::move(flush)), now_(std::move(now))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Service(); });
}

void TFrameGate::Changed()
{
    last_ = now_();
    if (!pending_) {
        pending_ = true;
        first_ = last_;
    }
    // The timer looks again when it fires; a burst does not restart it.
    if (!timer_.isActive())
        timer_.start(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(due() - last_)));
}

TFrameGate::Clock::time_point TFrameGate::due() const
{
    // Burst from 0 ms, last message at 6, previous flush at -1: min(8, 7) = 7, then max(7, 9) = 9
    // ms.
    return std::max(std::min(last_ + kQuiet, first_ + kMaxHold), lastFlush_ + kMinSpacing);
}

void TFrameGate::Service()
{
    if (!pending_)
        return;
    const Clock::time_point now = now_();
    const Clock::time_point when = due();
    if (when > now) {
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(when - now));
        return;
    }
    // Cleared before flush_, so a change made during it opens a new burst.
    pending_ = false;
    lastFlush_ = now;
    flush_();
}
