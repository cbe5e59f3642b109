// Link: follows the Ableton Link session on the local network. Each pass
// samples the session timeline once: a pulse on each beat (the pass nearest to
// it), one on beat 1 of each bar of `quantum` beats, the tempo, the phase
// across the bar and the number of other peers. A changed value at Propose BPM
// proposes that tempo to the session.
#include <algorithm>
#include <cmath>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "link.h"

void TDetails::SetEnabled(bool on)
{
    enabled = on;
    if (session)
        session->Enable(on);
}

namespace {

constexpr double kStartBpm = 120.0;
// The tempo range Link accepts, within what a tempo value can carry.
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 511.9;

class TLink final : public TDetails {
public:
    explicit TLink(void *hostWindow) : TDetails(hostWindow, "Link")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().InputNames = "Propose BPM";
        R().OutputCount = 5;
        R().OutputNames = "Beat Pulse|Bar Pulse|BPM Value|Phase|Peers";
        session = std::make_unique<gx::TLinkSession>(kStartBpm);
        session->Enable(enabled);
    }

    ~TLink() override
    {
        Hide();
        session.reset();
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input > 0) {
            if (call.input == 1 && call.output <= 1)
                Heard(static_cast<int32_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE)));
            return false;
        }
        if (call.output == 1)
            Step();
        uint16_t v = 0;
        switch (call.output) {
        case 1: v = beatNow ? GX_VALUE_MAX : 0; break;
        case 2: v = barNow ? GX_VALUE_MAX : 0; break;
        case 3: v = tempoNow; break;
        case 4: v = phaseNow; break;
        case 5: v = static_cast<uint16_t>(std::min(session->Peers(), static_cast<int>(GX_VALUE_MAX))); break;
        default: break;
        }
        FillBlock(call.block, v);
        return true;
    }

    void Show(void *parentWindow) override { ShowLinkPanel(this, parentWindow); }
    void Hide() override { HideLinkPanel(this); }

    // enabled ("0" = off; empty = on) "," quantum
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string on = NextItem(list, ',');
        const std::string q = NextItem(list, ',');
        int32_t value = 4;
        quantum = ParseDecimal(q, value) ? std::clamp(value, 1, 16) : 4;
        edge.Forget();
        SetEnabled(on != "0");
    }

    std::string Save() override { return std::string(enabled ? "1" : "0") + "," + gx::Decimal(quantum); }

private:
    void Heard(int32_t value)
    {
        if (value == heardTempo)
            return;
        heardTempo = value;
        if (value > 0)
            pendingTempo = value;
    }

    void Step()
    {
        using gx::TLinkSession;
        const TLinkSession::TMicros now = session->Now();
        const double passMs = spacing.Step(static_cast<double>(now.count()) / 1000.0);
        if (pendingTempo > 0) {
            session->ProposeTempo(std::clamp(pendingTempo / 10.0, kMinBpm, kMaxBpm), now);
            pendingTempo = 0;
        }
        const auto ahead = now + TLinkSession::TMicros(static_cast<int64_t>(passMs * 500.0));
        const TLinkSession::TSample s = session->Sample(now, ahead, quantum);
        int64_t beat = 0;
        beatNow = edge.Step(s.beatAhead, beat);
        barNow = beatNow && gx::BeatInBar(beat, quantum) == 0;
        tempoNow = gx::TempoValue(s.tempo);
        const double phase = std::floor(s.phase / quantum * 5120.0);
        phaseNow = static_cast<uint16_t>(std::clamp(phase, 0.0, static_cast<double>(GX_VALUE_MAX)));
    }
};

} // namespace

GX_MODULE(TLink, "ILink|Audio")
