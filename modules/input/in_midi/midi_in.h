// MIDI In: the module's state, shared by the exports and the settings panel.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gx_midi.h"
#include "gx_module_class.h"
#include "midi_settings.h"

struct MidiInPanel; // the settings controls while they are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;
    void SetOutputNamesFrom() { SetOutputNames(gxmidi::PortNames(settings, "Output")); }

    gxmidi::TMidiSettings settings;
    std::array<uint16_t, gxmidi::kPorts> values{};
    int learning = 0; // 1-based port waiting for a control; 0 = none
    std::unique_ptr<gx::midi::TMidiIn> in;
    bool missingReported = false;
    gx::midi::TPortState shownState = gx::midi::TPortState::Waiting;
    std::array<gx::midi::TEvent, 512> events{}; // read buffer of a pass
    MidiInPanel *panel = nullptr;
};

// Opens the port the settings name (again).
void Reconnect(TDetails *d);
// Applies a settings text (as open does) and renames the outputs.
void ApplySettingsText(TDetails *d, const std::string &text);

void ShowMidiInPanel(TDetails *d, void *parentWindow);
void HideMidiInPanel(TDetails *d);
// Shows the port state and the bindings, if the panel is shown.
void RefreshMidiInPanel(TDetails *d);
