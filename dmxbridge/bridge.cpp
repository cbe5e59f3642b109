/*
 * Carries DMX levels both ways between the mailbox and the OLA link. A level message changes one
 * slot of the kept frame and tells the gate, which later hands the whole frame to the link. An
 * input frame arrives on the link's thread, is parked in the hand-over and is picked up by a
 * queued call on this object's thread, which passes it to the poster.
 */
#include "bridge.h"

#include <QCoreApplication>

#include <cstdio>

#include "gx_dmxbridge.h"

namespace bridge = gx::dmxbridge;

TBridge::TBridge(const TBridgeOptions &options)
    : options_(options), gate_([this] { link_.Send(levels_); }),
      link_({options.outputUniverse, options.inputUniverse, options.olaPort},
            [this](const TDmxFrame &levels, unsigned count) { inputArrived(levels, count); },
            [](const std::string &line) { std::fprintf(stderr, "dmxbridge: %s\n", line.c_str()); })
{
}

TBridge::~TBridge()
{
    Stop();
}

bool TBridge::Start(std::string *error)
{
    receiver_ = gx::mailbox::TReceiver::Create(
        bridge::kBridgeClass, bridge::kBridgeTitle, [this](const gx::mailbox::TMessage &m) { receive(m); }, error);
    if (!receiver_)
        return false;
    std::fprintf(stderr, "dmxbridge: running; output universe %u, input universe %u, olad port %u\n",
                 options_.outputUniverse, options_.inputUniverse, options_.olaPort);
    link_.Start();
    return true;
}

void TBridge::Stop()
{
    // The receiver goes first, so no new level message comes in while the link's thread is being
    // joined.
    receiver_.reset();
    link_.Stop();
}

void TBridge::receive(const gx::mailbox::TMessage &message)
{
    if (message.name == gx::mailbox::kCloseMessage) {
        QCoreApplication::quit();
        return;
    }
    if (message.name != bridge::kLevelMessage)
        return;
    ++levelMessages_;
    uint8_t &slot = levels_[static_cast<size_t>(bridge::ChannelOf(message.lParam))];
    const auto level = static_cast<uint8_t>(bridge::LevelOf(message.lParam));
    // A repeated level is counted above but does not reach the gate, so it causes no new frame.
    if (slot == level)
        return;
    slot = level;
    gate_.Changed();
}

// On the link's thread: keep the newest frame, wake the main thread once.
void TBridge::inputArrived(const TDmxFrame &levels, unsigned count)
{
    if (input_.Put({levels, count}))
        QMetaObject::invokeMethod(this, [this] { takeInput(); }, Qt::QueuedConnection);
}

void TBridge::takeInput()
{
    TInputFrame frame;
    if (input_.Take(&frame))
        poster_.Levels(frame.levels, frame.count);
}
