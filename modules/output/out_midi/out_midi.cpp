// MIDI Out: up to 16 inputs, each sent as a controller change or a note when
// its value changes (0..5119 -> 0..127, or a step of the binding's table), so
// pad LEDs and motor faders follow the desktop. The port's thread sends; when
// the port (re)opens, every input is sent again so the controller shows all.
#include <string>

#include "block_mean.h"
#include "gx_common.h"
#include "midi_out.h"

using gx::midi::TPortState;

void Reconnect(TDetails *d)
{
    d->out.reset();
    d->out = gx::midi::TMidiOut::Create(d->settings.port);
    d->missingReported = false;
    d->sent.fill(-1);
    RefreshMidiOutPanel(d);
}

void ApplySettingsText(TDetails *d, const std::string &text)
{
    const std::string oldPort = d->settings.port;
    gxmidi::ReadSettings(text, d->settings);
    d->SetInputNamesFrom();
    d->sent.fill(-1); // bindings may have changed: send everything anew
    if (!d->out || oldPort != d->settings.port)
        Reconnect(d);
    RefreshMidiOutPanel(d);
}

namespace {

// The MIDI value of an input: the table's step, else 0..127.
int MidiValue(const gxmidi::TBinding &b, uint16_t value)
{
    if (!b.table.empty()) {
        const size_t step = static_cast<size_t>(value) * b.table.size() / (GX_VALUE_MAX + 1);
        return b.table[std::min(step, b.table.size() - 1)];
    }
    return gxmidi::To7Bit(value);
}

class TMidiOutModule final : public TDetails {
public:
    explicit TMidiOutModule(void *hostWindow) : TDetails(hostWindow, "MIDI Out")
    {
        R().HasSettings = 1;
        R().InputCount = gxmidi::kPorts;
        SetInputNamesFrom();
        // The port opens at open, or at the first pass of a module placed new.
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input < 1 || call.input > gxmidi::kPorts || !call.block)
            return false;
        const int k = call.input - 1;
        values[k] = static_cast<uint16_t>(gx::BlockMean(call.block));
        if (!out)
            Reconnect(this);
        WatchPort();
        SendIfChanged(k);
        return false;
    }

    void Show(void *parentWindow) override { ShowMidiOutPanel(this, parentWindow); }
    void Hide() override { HideMidiOutPanel(this); }
    void Open(const char *settingsText) override { ApplySettingsText(this, settingsText); }
    std::string Save() override { return gxmidi::SettingsText(settings); }

private:
    void WatchPort()
    {
        out->Look(ClockMs());
        const TPortState state = out->State();
        if (out->TakeLost() || (state == TPortState::Missing && !missingReported && !settings.port.empty())) {
            missingReported = true;
            ReportError("EMidiError", "MIDI Out: " + gxmidi::PortStatus(settings.port, false, ""));
        }
        if (state != lastState) {
            if (state == TPortState::Open) {
                missingReported = false;
                sent.fill(-1); // a controller plugged in anew shows every value
                // JACK makes a new connection live a few periods after it is
                // made, so what went at once may be lost: all again in a second.
                openedAtMs = ClockMs();
                resendPending = true;
            }
            lastState = state;
            RefreshMidiOutPanel(this);
        }
        if (resendPending && ClockMs() - openedAtMs >= gx::midi::kLookIntervalMs) {
            resendPending = false;
            sent.fill(-1);
        }
    }

    void SendIfChanged(int k)
    {
        const gxmidi::TBinding &b = settings.bindings[k];
        if (b.control != gxmidi::TControl::Cc && b.control != gxmidi::TControl::Note)
            return;
        const int v = MidiValue(b, values[k]);
        if (v == sent[k] || lastState != TPortState::Open)
            return;
        const uint8_t channel = b.channel ? b.channel : settings.channel ? settings.channel : 1;
        const uint8_t status = static_cast<uint8_t>((b.control == gxmidi::TControl::Cc ? 0xB0 : 0x90) | (channel - 1));
        const uint8_t message[3] = {status, b.number, static_cast<uint8_t>(v)};
        if (out->Send(message, 3))
            sent[k] = v;
    }
};

} // namespace

GX_MODULE(TMidiOutModule, "OMIDI Out|Hardware")
