// Tap: tempo and phase from taps on its button, a bound key or its Tap input;
// then a steady beat with a pulse on each beat and on beat 1 of each bar.
#include <algorithm>
#include <cmath>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "rising_edge.h"
#include "tap.h"

namespace {

enum TInput { InTap = 1, InResync, InDouble, InHalf };

class TTap final : public TDetails {
public:
    explicit TTap(void *hostWindow)
        : TDetails(hostWindow, "Tap"), face_(hostWindow, 8, 56, [this](bool down) {
              if (down)
                  TapAt(Now());
          })
    {
        R().HasSettings = 1;
        R().Width = 104;
        R().MinHeight = 80;
        R().InputCount = 4;
        R().InputNames = "Tap|Resync|Double|Half";
        R().OutputCount = 3;
        R().OutputNames = "Beat Pulse|Bar Pulse|BPM Value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input > 0) {
            // Inputs are heard once per arriving block; what they change shows in
            // the module's own push.
            if (call.output <= 1 && call.input >= InTap && call.input <= InHalf &&
                gx::RisingEdge(inputEdges[call.input - 1], call.block))
                Heard(static_cast<TInput>(call.input), Now());
            return false;
        }
        if (call.output == 1)
            Step(Now());
        switch (call.output) {
        case 1: FillBlock(call.block, beatNow ? GX_VALUE_MAX : 0); break;
        case 2: FillBlock(call.block, barNow ? GX_VALUE_MAX : 0); break;
        case 3: FillBlock(call.block, gx::TempoValue(tempo.Bpm())); break;
        default: FillBlock(call.block, 0); break;
        }
        return true;
    }

    void Show(void *parentWindow) override
    {
        settings.Show(
            parentWindow, "Tap", 8, binding,
            [this](const TKeyBinding &b) {
                binding = b;
                face_.SetBinding(b);
            },
            [this](void *box) { AddTapControls(this, box); });
    }

    void Hide() override { settings.Hide(); }

    // tempo (BPM x 10, 0 = none) "," beats per bar "," key "," modifiers
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const int32_t stored = ReadNumber(NextItem(list, ','));
        const std::string q = NextItem(list, ',');
        quantum = q.empty() ? 4 : std::clamp(ReadNumber(q), 1, 16);
        ReadBinding(list, binding);
        face_.SetBinding(binding);
        edge.Forget();
        tempo = gx::TTapTempo();
        if (stored > 0)
            tempo.Start(stored / 10.0, Now());
        edge.MarkAnnounced(-1); // the first beat of the stored tempo lights at once
    }

    std::string Save() override
    {
        return gx::Decimal(gx::TempoValue(tempo.Bpm())) + "," + gx::Decimal(quantum) + "," + BindingText(binding);
    }

    void Keyboard(int32_t virtualKey, int32_t keyData) override
    {
        if (Fires(binding, virtualKey, keyData)) {
            face_.SetDown(true);
            TapAt(Now());
        } else if (BoundTo(binding, virtualKey) && IsRelease(keyData)) {
            face_.SetDown(false);
        }
    }

    // The remote page's Tap button: "1" is a tap, as a key press is. The state
    // is the tempo (BPM x 10), so the page can show what the taps made.
    void RemoteCommand(const std::string &command) override
    {
        if (command == "1")
            TapAt(Now());
    }
    std::string RemoteState() override { return gx::Decimal(gx::TempoValue(tempo.Bpm())); }

private:
    static double Now() { return static_cast<double>(ClockMs()); }

    void Heard(TInput input, double t)
    {
        switch (input) {
        case InTap: TapAt(t); break;
        case InResync:
            if (tempo.Running()) {
                tempo.Resync(t);
                edge.MarkAnnounced(-1);
            }
            break;
        case InDouble: Scale(2.0, t); break;
        case InHalf: Scale(0.5, t); break;
        }
    }

    void TapAt(double t)
    {
        if (!tempo.Tap(t))
            return;
        // The tap is a beat; it lights unless a pulse has just gone out for it.
        const int64_t beat = tempo.BeatOfLastTap();
        const bool justLit = t - lastPulseMs < tempo.PeriodMs() / 2;
        edge.MarkAnnounced(justLit ? beat : beat - 1);
    }

    void Scale(double factor, double t)
    {
        const int64_t last = edge.Last();
        if (!tempo.Scale(factor, t))
            return;
        edge.MarkAnnounced(factor > 1 ? last * 2 : static_cast<int64_t>(std::floor(last / 2.0)));
    }

    void Step(double now)
    {
        const double passMs = spacing.Step(now);
        beatNow = barNow = false;
        if (!tempo.Running())
            return;
        int64_t beat = 0;
        if (edge.Step(tempo.Position(now + passMs / 2), beat)) {
            beatNow = true;
            barNow = gx::BeatInBar(beat, quantum) == 0;
            lastPulseMs = now;
        }
    }

    gx::TKeyFace face_;
};

} // namespace

GX_MODULE(TTap, "ITap|Audio")
GX_MODULE_KEYBOARD(TTap)
GX_MODULE_REMOTE(TTap)
