// The bridge: the mailbox receiver "TfDmxBridge" / "DmxBridge" on the main
// thread, one output frame per universe its level and universe messages set,
// and the OLA link that carries frames out and input universes in. Four times
// a second it tells the status receivers (the host's status bar) whether olad
// answers, how many universes it sends and how many frames a second.
#pragma once

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "bridge_options.h"
#include "channel_poster.h"
#include "frame_gate.h"
#include "gx_mailbox.h"
#include "ola_link.h"

class TBridge : public QObject {
public:
    explicit TBridge(const TBridgeOptions &options);
    ~TBridge() override;

    // Binds the receiver and starts the link; false with the reason when the
    // mailbox cannot be used.
    bool Start(std::string *error);
    void Stop();

    uint64_t LevelMessages() const { return levelMessages_; }
    uint64_t FramesSent() const { return link_.FramesSent(); }
    uint64_t ChannelMessages() const { return poster_.Posted(); }

private:
    void receive(const gx::mailbox::TMessage &message);
    void setLevel(uint32_t universe, int channel, int level);
    void flush();
    void inputArrived(uint32_t universe, const TDmxFrame &levels, unsigned count);
    void takeInput();
    void postUniverseInput(uint32_t universe, const TDmxFrame &levels, unsigned count);
    void postStatus();

    // A sender may name any universe; the bridge keeps at most this many frames.
    static constexpr size_t kMaxUniverses = 64;
    static constexpr int kStatusMs = 250;

    const TBridgeOptions options_;
    std::map<uint32_t, TDmxFrame> frames_;
    std::set<uint32_t> changed_;
    bool tooManySaid_ = false;
    uint64_t levelMessages_ = 0;
    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
    TFrameGate gate_;
    TChannelPoster poster_;

    struct TInputFrame {
        TDmxFrame levels{};
        unsigned count = 0;
    };
    std::mutex inputMutex_;
    std::map<uint32_t, TInputFrame> input_; // newest per universe, not yet taken
    bool inputQueued_ = false;
    // Listened universes: what their receivers were told.
    std::map<uint32_t, TDmxFrame> told_;

    QTimer statusTimer_;
    uint64_t framesSecondAgo_[4] = {};
    int statusTick_ = 0;

    TOlaLink link_; // last: its thread stops before the rest goes
};
