// MIDI In: up to 16 outputs, each following one control of a MIDI port (a
// controller, a note, program change, pitch bend or channel pressure). The
// port's thread parses and queues; each pass takes what arrived, so a control
// reaches its output in the next pass, and the last value of a burst holds.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "midi_in.h"

using gx::midi::TEvent;
using gx::midi::TPortState;

void Reconnect(TDetails *d)
{
    d->in.reset(); // closes the old ports before the new are opened
    d->in = gx::midi::TMidiIn::Create(d->settings.port);
    d->missingReported = false;
    RefreshMidiInPanel(d);
}

void ApplySettingsText(TDetails *d, const std::string &text)
{
    const std::string oldPort = d->settings.port;
    gxmidi::ReadSettings(text, d->settings);
    d->SetOutputNamesFrom();
    if (!d->in || oldPort != d->settings.port)
        Reconnect(d);
    RefreshMidiInPanel(d);
}

namespace {

class TMidiInModule final : public TDetails {
public:
    explicit TMidiInModule(void *hostWindow) : TDetails(hostWindow, "MIDI In")
    {
        R().HasSettings = 1;
        R().OutputCount = gxmidi::kPorts;
        SetOutputNamesFrom();
        // The port opens at open, or at the first pass of a module placed new:
        // a desktop being loaded never opens every port on its way.
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!in)
            Reconnect(this);
        if (call.output == 1)
            TakeEvents();
        const int k = call.output;
        FillBlock(call.block, k >= 1 && k <= gxmidi::kPorts ? values[k - 1] : 0);
        return true;
    }

    void Show(void *parentWindow) override { ShowMidiInPanel(this, parentWindow); }
    void Hide() override { HideMidiInPanel(this); }
    void Open(const char *settingsText) override { ApplySettingsText(this, settingsText); }
    std::string Save() override { return gxmidi::SettingsText(settings); }

private:
    void TakeEvents()
    {
        in->Look(ClockMs());
        size_t n;
        bool learned = false;
        while ((n = in->Read(events.data(), events.size())) > 0) {
            for (size_t i = 0; i < n; ++i)
                learned = Take(events[i]) || learned;
        }
        const TPortState state = in->State();
        if (in->TakeLost() || (state == TPortState::Missing && !missingReported && !settings.port.empty())) {
            missingReported = true;
            ReportError("EMidiError", "MIDI In: " + gxmidi::PortStatus(settings.port, false, ""));
        }
        if (state == TPortState::Open)
            missingReported = false;
        if (learned || state != shownState) {
            shownState = state;
            RefreshMidiInPanel(this);
        }
    }

    // true when the event was learned.
    bool Take(const TEvent &e)
    {
        bool learned = false;
        if (learning >= 1 && learning <= gxmidi::kPorts &&
            gxmidi::Learn(e, settings.channel, settings.bindings[learning - 1])) {
            learning = 0;
            learned = true;
        }
        for (int k = 0; k < gxmidi::kPorts; ++k) {
            const gxmidi::TBinding &b = settings.bindings[k];
            if (gxmidi::Matches(b, e, settings.channel))
                values[k] = gxmidi::ValueOf(b, e);
        }
        return learned;
    }
};

} // namespace

GX_MODULE(TMidiInModule, "IMIDI In|Hardware")
