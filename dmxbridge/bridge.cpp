/*
 * Carries DMX levels between mailbox messages and the olad link. Outward, receive decodes a
 * message, setLevel stores the level in its universe's frame and marks the universe changed, and
 * gate_ calls flush to send the marked frames. Inward, inputArrived parks frames under inputMutex_
 * on the link's thread and takeInput posts them from the main thread, so only the input_ map and
 * its inputQueued_ flag are shared between the two. A timer reports the state through postStatus.
 */
#include "bridge.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gx_dmxbridge.h"

namespace bridge = gx::dmxbridge;

// Only ties the callbacks together; the mailbox, the link and the timer begin their work in Start.
TBridge::TBridge(const TBridgeOptions &options)
    : options_(options), gate_([this] { flush(); }),
      link_({options.outputUniverse, options.inputUniverse, options.olaPort},
            [this](uint32_t universe, const TDmxFrame &levels, unsigned count) {
                inputArrived(universe, levels, count);
            },
            [](const std::string &line) { std::fprintf(stderr, "dmxbridge: %s\n", line.c_str()); })
{
    statusTimer_.setInterval(kStatusMs);
    QObject::connect(&statusTimer_, &QTimer::timeout, this, [this] { postStatus(); });
}

TBridge::~TBridge()
{
    // Runs before any member is destroyed, because the callbacks held by the receiver, the gate
    // and the link all use this object.
    Stop();
}

bool TBridge::Start(std::string *error)
{
    // The mailbox comes first: if it cannot be created, Start returns false with neither the link
    // nor the timer started.
    receiver_ = gx::mailbox::TReceiver::Create(
        bridge::kBridgeClass, bridge::kBridgeTitle, [this](const gx::mailbox::TMessage &m) { receive(m); }, error);
    if (!receiver_)
        return false;
    std::fprintf(stderr, "dmxbridge: running; output universe %u, input universe %u, olad port %u\n",
                 options_.outputUniverse, options_.inputUniverse, options_.olaPort);
    link_.Start();
    statusTimer_.start();
    return true;
}

void TBridge::Stop()
{
    statusTimer_.stop();
    // Dropping the receiver before stopping the link means no further message can reach a stopped
    // link.
    receiver_.reset();
    link_.Stop();
}

void TBridge::receive(const gx::mailbox::TMessage &message)
{
    if (message.name == gx::mailbox::kCloseMessage) {
        QCoreApplication::quit();
        return;
    }
    if (message.name == bridge::kLevelMessage) {
        ++levelMessages_;
        setLevel(options_.outputUniverse, bridge::ChannelOf(message.lParam), bridge::LevelOf(message.lParam));
    } else if (message.name == bridge::kUniverseMessage) {
        ++levelMessages_;
        const uint32_t universe = bridge::UniverseOf(message.lParam);
        setLevel(universe == 0 ? options_.outputUniverse : universe, bridge::WideChannelOf(message.lParam),
                 bridge::LevelOf(message.lParam));
    } else if (message.name == bridge::kRunMessage) {
        // Counts messages, not channels: a run adds one however many levels it carries.
        ++levelMessages_;
        const uint32_t universe = bridge::RunUniverse(message.wParam);
        const int first = bridge::RunFirst(message.wParam);
        // One lParam holds at most kRunLength levels, so a larger count is cut; the loop also ends
        // at the universe's last channel. Universe 0 stands for the configured output universe.
        const int count = std::min(bridge::RunCount(message.wParam), bridge::kRunLength);
        for (int k = 0; k < count && first + k < bridge::kUniverseChannels; ++k)
            setLevel(universe == 0 ? options_.outputUniverse : universe, first + k,
                     bridge::RunLevel(message.lParam, k));
    } else if (message.name == bridge::kListenMessage) {
        // As an unsigned 64-bit value a negative number becomes huge, so the range check rejects
        // it before the narrowing to 32 bits.
        const auto universe = static_cast<uint64_t>(message.lParam);
        if (universe < 1 || universe > bridge::kMaxUniverse)
            return;
        const auto u = static_cast<uint32_t>(universe);
        // Asked again (a new receiver): every channel not 0 is told again.
        if (told_.count(u)) {
            // Zero is the assumed state of a new receiver. Resetting told_ makes the next input
            // frame differ wherever a channel is not 0.
            told_[u].fill(0);
        } else if (told_.size() < kMaxUniverses) {
            told_[u].fill(0);
            link_.Listen(u);
        }
    }
}

void TBridge::setLevel(uint32_t universe, int channel, int level)
{
    auto frame = frames_.find(universe);
    const bool fresh = frame == frames_.end();
    if (fresh) {
        // The limit applies only to universes without a frame yet; known ones keep working. The
        // message is printed once, not for each refused level.
        if (frames_.size() >= kMaxUniverses) {
            if (!tooManySaid_)
                std::fprintf(stderr, "dmxbridge: levels for more than %zu universes; universe %u is left out\n",
                             kMaxUniverses, universe);
            tooManySaid_ = true;
            return;
        }
        frame = frames_.emplace(universe, TDmxFrame{}).first;
        frame->second.fill(0);
    }
    uint8_t &slot = frame->second[static_cast<size_t>(channel)];
    // A new frame is all zeros, so a first level of 0 equals its slot; without the fresh test that
    // universe would not be sent until some channel rose.
    if (slot == level && !fresh) // a universe's first level sends its frame
        return;
    slot = static_cast<uint8_t>(level);
    changed_.insert(universe);
    gate_.Changed();
}

// Every universe that changed since the last frame goes out once.
void TBridge::flush()
{
    // Works on copies of the whole frames, not just the changed channels. A universe gets into
    // changed_ only after setLevel has made its frame, so the lookup finds it.
    TUniverseFrames frames;
    frames.reserve(changed_.size());
    for (const uint32_t universe : changed_)
        frames.emplace_back(universe, frames_[universe]);
    changed_.clear();
    link_.Send(frames);
}

// On the link's thread: keep the newest frame of each universe, wake the main thread once.
void TBridge::inputArrived(uint32_t universe, const TDmxFrame &levels, unsigned count)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        input_[universe] = {levels, count};
        // Only the first frame since the last takeInput queues a call; later ones just replace the
        // stored frame, so a busy main thread gets no backlog.
        wake = !inputQueued_;
        inputQueued_ = true;
    }
    if (wake)
        QMetaObject::invokeMethod(this, [this] { takeInput(); }, Qt::QueuedConnection);
}

void TBridge::takeInput()
{
    std::map<uint32_t, TInputFrame> taken;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // Swapping the map and clearing the flag under one lock loses no frame: a later arrival
        // sees the flag down and queues a new call. Posting then happens without holding up the
        // link's thread.
        taken.swap(input_);
        inputQueued_ = false;
    }
    for (const auto &[universe, frame] : taken) {
        if (universe == options_.inputUniverse)
            poster_.Levels(frame.levels, frame.count);
        if (told_.count(universe))
            postUniverseInput(universe, frame.levels, frame.count);
    }
}

// The changed channels of a listened universe, as one batch to every receiver
// of the universe input class.
void TBridge::postUniverseInput(uint32_t universe, const TDmxFrame &levels, unsigned count)
{
    TDmxFrame &told = told_[universe];
    std::vector<gx::mailbox::TMessage> changed;
    for (size_t c = 0; c < levels.size(); ++c) {
        // Channels past count read as 0: if channel 30 was told as 200 and a frame of 24 channels
        // follows, a 0 is posted for it.
        const uint8_t level = c < count ? levels[c] : 0;
        if (told[c] != level)
            changed.push_back(
                {bridge::kUniverseChannelMessage, 0, bridge::PackUniverse(universe, static_cast<int>(c), level)});
    }
    if (changed.empty())
        return;
    // told_ moves on only if some receiver got the batch; otherwise the same differences are
    // posted with the next frame.
    if (gx::mailbox::PostBatchToClass(bridge::kUniverseInputClass, changed) > 0)
        for (size_t c = 0; c < levels.size(); ++c)
            told[c] = c < count ? levels[c] : 0;
}

void TBridge::postStatus()
{
    const uint64_t sent = link_.FramesSent();
    // framesSecondAgo_ is a ring of four counts, and the slot about to be overwritten holds the
    // one from four ticks back. The difference is the frames sent over those four ticks.
    const uint64_t perSecond = sent - framesSecondAgo_[statusTick_];
    framesSecondAgo_[statusTick_] = sent;
    statusTick_ = (statusTick_ + 1) % 4;
    const bool connected = link_.Connected();
    // Bit 0 is the connection, bits 16 to 31 the number of universes with output levels: connected
    // with 3 universes gives 0x30001.
    const uint64_t wParam = (connected ? 1u : 0u) | (static_cast<uint64_t>(frames_.size() & 0xFFFF) << 16);
    gx::mailbox::PostToClass(bridge::kStatusClass,
                             {bridge::kStatusMessage, wParam, static_cast<int64_t>(perSecond)});
}
