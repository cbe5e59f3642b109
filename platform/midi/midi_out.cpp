// TMidiOut: the pass queues messages; the keeper thread sends them, so a slow
// or vanished port never holds up a pass.
#include <memory>

#include "gx_midi.h"
#include "keeper.h"
#include "ports.h"

namespace gx::midi {

namespace {

struct TOutMessage {
    uint8_t size = 0;
    uint8_t bytes[3] = {};
};

class TMidiOutImpl final : public TMidiOut {
public:
    TMidiOutImpl(std::string wanted, bool timing)
        : wanted_(std::move(wanted)), timing_(timing), keeper_([this] { LookNow(); }, [this] { SendQueued(); },
                  [this] {
                      Close();
                      lister_.reset();
                  })
    {
    }
    ~TMidiOutImpl() override { keeper_.Stop(); }

    void Look(uint64_t nowMs) override { keeper_.Look(nowMs); }

    bool Send(const uint8_t *bytes, size_t size) override
    {
        if (size < 1 || size > 3)
            return false;
        TOutMessage m;
        m.size = static_cast<uint8_t>(size);
        std::copy(bytes, bytes + size, m.bytes);
        const bool queued = queue_.Push(m);
        keeper_.Wake();
        return queued;
    }

    TPortState State() const override { return keeper_.state.load(); }
    std::string OpenPorts() const override { return keeper_.OpenNames(); }
    bool TakeLost() override { return keeper_.lost.exchange(false); }

private:
    void Close()
    {
        if (!out_)
            return;
        try {
            out_->closePort();
        } catch (const RtMidiError &) {
        }
        out_.reset();
    }

    // On the keeper thread.
    void LookNow()
    {
        if (wanted_.empty()) {
            keeper_.state.store(TPortState::Missing);
            return;
        }
        if (!lister_)
            lister_ = NewOut();
        const std::vector<std::string> names = lister_ ? ListPorts(*lister_) : std::vector<std::string>{};
        const std::string *found = FindWanted(names, wanted_);
        if (out_ && (!found || *found != openName_)) {
            Close();
            keeper_.lost.store(true);
        }
        if (!out_ && found) {
            out_ = NewOut();
            if (out_ && OpenByName(*out_, *found, "out"))
                openName_ = *found;
            else
                out_.reset();
        }
        keeper_.SetOpenNames(out_ ? openName_ : std::string());
        keeper_.state.store(out_ ? TPortState::Open : TPortState::Missing);
    }

    void SendQueued()
    {
        if (timing_) {
            timing_ = false; // asked once, on the keeper thread
            AskRealTime();
        }
        TOutMessage m[64];
        size_t n;
        while ((n = queue_.Pop(m, 64)) > 0) {
            if (!out_)
                continue; // no port: messages are dropped, the next change is sent
            for (size_t i = 0; i < n; ++i) {
                try {
                    out_->sendMessage(m[i].bytes, m[i].size);
                } catch (const RtMidiError &) {
                }
            }
        }
    }

    const std::string wanted_;
    bool timing_; // the keeper thread has yet to ask for real-time scheduling
    TOutPtr lister_;
    TOutPtr out_;
    std::string openName_;
    TSpscQueue<TOutMessage, 4096> queue_;
    TKeeper keeper_; // last: its thread starts once everything above exists
};

} // namespace

std::unique_ptr<TMidiOut> TMidiOut::Create(const std::string &portName, bool timing)
{
    return std::make_unique<TMidiOutImpl>(portName, timing);
}

} // namespace gx::midi
