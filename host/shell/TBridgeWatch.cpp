/*
 * Decides at each look whether an ended bridge is started again, using a grace period after a
 * start and a sliding window of past restarts. Nothing happens before Arm, and a failed restart
 * disarms the watch until Arm is called again.
 */
#include "TBridgeWatch.h"

TBridgeWatch::TBridgeWatch(TSeams seams) : seams_(std::move(seams)) {}

void TBridgeWatch::Arm()
{
    armed_ = true;
    awaiting_ = true;
    startedAt_ = seams_.nowMs();
}

void TBridgeWatch::Check()
{
    if (!armed_ || !seams_.wanted())
        return;
    const qint64 now = seams_.nowMs();
    if (seams_.alive()) {
        awaiting_ = false;
        return;
    }
    if (awaiting_ && now - startedAt_ < StartWaitMs)
        return; // still coming up
    awaiting_ = false;
    // Restarts at 0, 10000 and 20000 ms hold back a fourth until 60000, when the first one leaves
    // the window.
    while (!starts_.empty() && now - starts_.front() >= StartWindowMs)
        starts_.pop_front();
    if (static_cast<int>(starts_.size()) >= MaxStarts) {
        if (!toldLimit_)
            seams_.say(QString("The DMX bridge keeps ending; it is started again at most %1 times a minute.")
                           .arg(MaxStarts));
        toldLimit_ = true;
        return;
    }
    toldLimit_ = false;
    starts_.push_back(now);
    if (!seams_.start()) {
        seams_.say("The DMX bridge has ended and cannot be started again.");
        armed_ = false;
        return;
    }
    awaiting_ = true;
    startedAt_ = now;
    seams_.say("The DMX bridge had ended; it was started again.");
}
