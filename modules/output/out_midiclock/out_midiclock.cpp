// MIDI Clock Out: sends MIDI clock to a port at the tempo on its "BPM" input
// (tempo x 10, as BPM Value gives it), start and stop from "Run", and, when
// "Beat" is wired, its beats drawn into phase with the pulses there, so a drum
// machine follows the detected beat. A thread of its own sends the clock.
// Settings text: the port's name.
#include <memory>
#include <string>

#include "block_mean.h"
#include "clock_sender.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "midi_port_panel.h"

namespace {

class TMidiClockOut final : public gx::TModuleBase {
public:
    explicit TMidiClockOut(void *hostWindow) : TModuleBase(hostWindow, "MIDI Clock Out")
    {
        R().HasSettings = 1;
        R().InputCount = 3;
        R().InputNames = "BPM|Run|Beat";
        // The port opens at open, or at the first pass of a module placed new.
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!call.block)
            return false;
        const uint16_t v = gx::BlockMean(call.block);
        if (!sender_)
            Connect();
        sender_->Out().Look(ClockMs());
        Watch();
        switch (call.input) {
        case 1: sender_->SetTempo10(v); break;
        case 2: sender_->SetRunning(v > GX_VALUE_MAX / 2); break;
        case 3: {
            const bool on = v > GX_VALUE_MAX / 2;
            if (on && !beatOn_)
                sender_->Beat(gxmidi::SteadyNs());
            beatOn_ = on;
            break;
        }
        default: break;
        }
        return false;
    }

    void Open(const char *settingsText) override
    {
        if (port_ == settingsText && sender_)
            return;
        port_ = settingsText;
        Connect();
    }
    std::string Save() override { return port_; }

    void Show(void *parentWindow) override
    {
        Hide();
        panel_ = ShowMidiPortPanel(
            parentWindow, "MIDI Clock Out", port_, gx::midi::OutputPortNames(), "no clock is sent",
            [this](const std::string &port) { Open(port.c_str()); },
            [this] {
                const bool open = sender_ && sender_->Out().State() == gx::midi::TPortState::Open;
                return gx::midi::SystemName() + ": " + (open ? sender_->Out().OpenPorts() : port_ + " (not connected)");
            });
    }
    void Hide() override { HideMidiPortPanel(panel_); }

private:
    void Connect()
    {
        sender_.reset();
        sender_ = std::make_unique<gxmidi::TClockSender>(gx::midi::TMidiOut::Create(port_, true));
        reported_ = false;
    }

    void Watch()
    {
        gx::midi::TMidiOut &out = sender_->Out();
        const auto state = out.State();
        if (out.TakeLost() || (state == gx::midi::TPortState::Missing && !reported_ && !port_.empty())) {
            reported_ = true;
            ReportError("EMidiError", "MIDI Clock Out: " + port_ + " (not connected)");
        }
        if (state == gx::midi::TPortState::Open)
            reported_ = false;
    }

    std::string port_;
    std::unique_ptr<gxmidi::TClockSender> sender_;
    bool beatOn_ = false, reported_ = false;
    MidiPortPanel *panel_ = nullptr;
};

} // namespace

GX_MODULE(TMidiClockOut, "OMIDI Clock Out|Hardware")
