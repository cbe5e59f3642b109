// One MIDI control bound to a port of a MIDI module, as the settings text
// writes it: "<kind> [number] [chN] [onoff] [table a,b,...] [=Name]", with kind
// cc, note, pc, bend or pressure ("" = unbound). Shared by MIDI In and MIDI Out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_event.h"

namespace gxmidi {

enum class TControl : uint8_t { None, Cc, Note, Program, Bend, Pressure };

struct TBinding {
    TControl control = TControl::None;
    uint8_t number = 0;    // controller or note
    uint8_t channel = 0;   // 1..16; 0 = the module's channel
    bool onOff = false;    // notes: on = 5119, off = 0 (else the velocity)
    std::vector<uint8_t> table; // MIDI Out: values sent for equal steps of 0..5119
    std::string name;      // output or input name ("" = numbered)
};

// Reads one binding; false (binding untouched) for a text it cannot read.
bool ParseBinding(const std::string &text, TBinding &binding);
std::string BindingText(const TBinding &binding);

// Whether an event on a module listening on moduleChannel (0 = any) moves it.
bool Matches(const TBinding &b, const gx::midi::TEvent &e, uint8_t moduleChannel);
// The binding an event makes when learned (none for kinds that cannot bind).
bool Learn(const gx::midi::TEvent &e, uint8_t moduleChannel, TBinding &out);
// The value 0..5119 a matching event gives.
uint16_t ValueOf(const TBinding &b, const gx::midi::TEvent &e);

// 0..127 -> 0..5119 and back, rounded.
uint16_t From7Bit(uint32_t v);
uint8_t To7Bit(uint32_t v);

// "any" or "1".."16" <-> 0..16; false for anything else.
bool ParseChannel(const std::string &text, uint8_t &channel);
std::string ChannelText(uint8_t channel);

} // namespace gxmidi
