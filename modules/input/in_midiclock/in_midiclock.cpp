// MIDI Clock: follows a MIDI clock (a drum machine, a DJ program): one pass of
// 5119 on "Beat Pulse" each quarter note (24 clocks) and on "Bar Pulse" each
// four, counted from start or song position; the smoothed tempo x 10 on "BPM
// Value"; 5119 on "Running" between start (or continue) and stop.
// Settings text: the port's name; empty = every MIDI input port there is.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "gx_common.h"
#include "gx_midi.h"
#include "gx_module_class.h"
#include "midi_port_panel.h"
#include "midi_tempo.h"

namespace {

using gx::midi::TEvent;
using gx::midi::TKind;

constexpr uint64_t kClocksPerBeat = 24;
constexpr uint64_t kClocksPerBar = 96;

class TMidiClockIn final : public gx::TModuleBase {
public:
    explicit TMidiClockIn(void *hostWindow) : TModuleBase(hostWindow, "MIDI Clock")
    {
        R().HasSettings = 1;
        R().OutputCount = 4;
        R().OutputNames = "Beat Pulse|Bar Pulse|BPM Value|Running";
        // The ports open at open, or at the first pass of a module placed new.
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!in_)
            in_ = gx::midi::TMidiIn::Create(port_);
        if (call.output == 1)
            TakeEvents();
        uint16_t v = 0;
        switch (call.output) {
        case 1: v = beat_ ? GX_VALUE_MAX : 0; break;
        case 2: v = bar_ ? GX_VALUE_MAX : 0; break;
        case 3: v = static_cast<uint16_t>(std::min<uint32_t>(tempo_.Tempo10(), GX_VALUE_MAX)); break;
        case 4: v = running_ ? GX_VALUE_MAX : 0; break;
        default: break;
        }
        FillBlock(call.block, v);
        return true;
    }

    void Open(const char *settingsText) override
    {
        if (port_ == settingsText && in_)
            return;
        port_ = settingsText;
        in_.reset();
        in_ = gx::midi::TMidiIn::Create(port_);
        reported_ = false;
    }

    std::string Save() override { return port_; }

    void Show(void *parentWindow) override
    {
        Hide();
        panel_ = ShowMidiPortPanel(
            parentWindow, "MIDI Clock", port_, gx::midi::InputPortNames(), "every port",
            [this](const std::string &port) { Open(port.c_str()); },
            [this] {
                const bool open = in_ && in_->State() == gx::midi::TPortState::Open;
                return gx::midi::SystemName() + ": " +
                       (open ? in_->OpenPorts() : (port_.empty() ? "every port" : port_) + " (not connected)");
            });
    }
    void Hide() override { HideMidiPortPanel(panel_); }

private:
    void TakeEvents()
    {
        beat_ = bar_ = false;
        in_->Look(ClockMs());
        size_t n;
        while ((n = in_->Read(events_.data(), events_.size())) > 0)
            for (size_t i = 0; i < n; ++i)
                Take(events_[i]);
        const auto state = in_->State();
        if (in_->TakeLost() || (state == gx::midi::TPortState::Missing && !reported_ && !port_.empty())) {
            reported_ = true;
            ReportError("EMidiError", "MIDI Clock: " + port_ + " (not connected)");
        }
        if (state == gx::midi::TPortState::Open)
            reported_ = false;
    }

    void Take(const TEvent &e)
    {
        switch (e.kind) {
        case TKind::Clock:
            if (clocks_ % kClocksPerBeat == 0)
                beat_ = true;
            if (clocks_ % kClocksPerBar == 0)
                bar_ = true;
            ++clocks_;
            tempo_.Clock(e.timeNs);
            break;
        case TKind::Start:
            clocks_ = 0;
            running_ = true;
            break;
        case TKind::Continue: running_ = true; break;
        case TKind::Stop: running_ = false; break;
        case TKind::SongPosition: clocks_ = static_cast<uint64_t>(e.value) * 6; break;
        default: break;
        }
    }

    std::string port_;
    std::unique_ptr<gx::midi::TMidiIn> in_;
    gxmidi::TClockTempo tempo_;
    uint64_t clocks_ = 0; // since start (or the song position), the next clock's number
    bool beat_ = false, bar_ = false, running_ = false, reported_ = false;
    std::array<TEvent, 512> events_{};
    MidiPortPanel *panel_ = nullptr;
};

} // namespace

GX_MODULE(TMidiClockIn, "IMIDI Clock|Hardware")
