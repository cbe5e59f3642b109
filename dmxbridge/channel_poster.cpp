#include "channel_poster.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

namespace bridge = gx::dmxbridge;

TChannelPoster::TChannelPoster(TNow now) : now_(std::move(now))
{
    told_.fill(0); // the input modules start with every level at 0
    retry_.setSingleShot(true);
    retry_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { drain(); });
}

void TChannelPoster::Levels(const TDmxFrame &levels, unsigned count)
{
    for (size_t c = 0; c < levels_.size(); ++c)
        levels_[c] = c < count ? levels[c] : 0;
    if (!retry_.isActive())
        drain();
}

// Receivers of the input class now; a receiver not seen before gets every channel.
int TChannelPoster::liveReceivers()
{
    std::set<std::pair<int64_t, std::string>> now;
    for (const auto &r : gx::mailbox::ListReceivers())
        if (r.className == bridge::kInputClass)
            now.insert({r.pid, r.title});
    for (const auto &r : now)
        if (!receivers_.count(r)) {
            told_.fill(-1);
            break;
        }
    receivers_ = std::move(now);
    return static_cast<int>(receivers_.size());
}

// The changed channels go out as one list, which a receiver takes whole in a
// datagram or two; a receiver that did not take all of it gets it again a
// moment later (the others then see a few levels twice, which changes nothing).
void TChannelPoster::drain()
{
    const int receivers = liveReceivers();
    if (receivers == 0) {
        std::copy(levels_.begin(), levels_.end(), told_.begin());
        stalledSince_ = -1;
        return;
    }
    std::vector<gx::mailbox::TMessage> changed;
    for (size_t c = 0; c < levels_.size(); ++c)
        if (told_[c] != levels_[c])
            changed.push_back({bridge::kChannelMessage, 0, bridge::Pack(static_cast<int>(c), levels_[c])});
    if (changed.empty()) {
        stalledSince_ = -1;
        return;
    }
    const int taken = gx::mailbox::PostBatchToClass(bridge::kInputClass, changed);
    posted_ += static_cast<uint64_t>(taken) * changed.size();
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           now_().time_since_epoch())
                           .count();
    if (stalledSince_ < 0)
        stalledSince_ = now;
    const bool pushThrough = now - stalledSince_ >= kStallMs;
    if (taken < receivers && !pushThrough) {
        retry_.start(kRetryMs);
        return;
    }
    std::copy(levels_.begin(), levels_.end(), told_.begin());
    stalledSince_ = -1;
}
