// MIDI Out: the module's state, shared by the exports and the settings panel.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gx_midi.h"
#include "gx_module_class.h"
#include "midi_settings.h"

struct MidiOutPanel; // the settings controls while they are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;
    void SetInputNamesFrom() { SetInputNames(gxmidi::PortNames(settings, "Input")); }

    gxmidi::TMidiSettings settings;
    std::array<uint16_t, gxmidi::kPorts> values{}; // last value on each input
    std::array<int, gxmidi::kPorts> sent{};        // last MIDI value sent; -1 = none yet
    std::unique_ptr<gx::midi::TMidiOut> out;
    gx::midi::TPortState lastState = gx::midi::TPortState::Waiting;
    bool missingReported = false;
    bool resendPending = false; // every value goes again once after the port opened
    uint64_t openedAtMs = 0;
    MidiOutPanel *panel = nullptr;
};

void Reconnect(TDetails *d);
void ApplySettingsText(TDetails *d, const std::string &text);

void ShowMidiOutPanel(TDetails *d, void *parentWindow);
void HideMidiOutPanel(TDetails *d);
void RefreshMidiOutPanel(TDetails *d);
