// The bridge: the mailbox receiver "TfDmxBridge" / "DmxBridge" on the main
// thread, the output frame its level messages set, and the OLA link that
// carries frames out and the input universe in.
#pragma once

#include <QObject>

#include <memory>
#include <string>

#include "bridge_options.h"
#include "channel_poster.h"
#include "frame_gate.h"
#include "hand_over.h"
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
    void inputArrived(const TDmxFrame &levels, unsigned count);
    void takeInput();

    const TBridgeOptions options_;
    TDmxFrame levels_{};
    uint64_t levelMessages_ = 0;
    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
    TFrameGate gate_;
    TChannelPoster poster_;

    struct TInputFrame {
        TDmxFrame levels{};
        unsigned count = 0;
    };
    THandOver<TInputFrame> input_;

    TOlaLink link_; // last: its thread stops before the rest goes
};
