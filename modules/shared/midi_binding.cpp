/*
 * Turns the text form of a MIDI binding into a TBinding and back, and tests and scales incoming
 * events against it. A binding comes either from ParseBinding or, by example, from Learn, and
 * BindingText writes it in the form ParseBinding reads. For an event, Matches decides whether it
 * belongs to the binding and ValueOf then gives its level on the 0..5119 scale. ValueOf does not
 * repeat that test, so Matches has to come first. The functions keep no state between calls.
 */
#include "midi_binding.h"

#include <algorithm>
#include <sstream>

namespace gxmidi {

using gx::midi::TEvent;
using gx::midi::TKind;

namespace {

// Takes plain digits only, so a sign or a space fails; value is written only on success.
bool ParseNumber(const std::string &text, int low, int high, int &value)
{
    // Five digits at most keep v at or below 99999, so the sum below cannot overflow.
    if (text.empty() || text.size() > 5)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

bool ParseChannel(const std::string &text, uint8_t &channel)
{
    int v = 0;
    if (text == "any" || text.empty()) {
        channel = 0;
        return true;
    }
    if (!ParseNumber(text, 1, 16, v))
        return false;
    channel = static_cast<uint8_t>(v);
    return true;
}

std::string ChannelText(uint8_t channel)
{
    return channel == 0 ? "any" : std::to_string(channel);
}

// Fills a local copy and assigns it at the end, so a text that fails leaves the caller's binding
// as it was.
bool ParseBinding(const std::string &text, TBinding &binding)
{
    TBinding b;
    std::string words = text;
    // The name is cut off first and kept verbatim, so it may hold spaces, keywords or further '='
    // signs.
    const size_t eq = words.find('=');
    if (eq != std::string::npos) {
        b.name = words.substr(eq + 1);
        words.erase(eq);
    }
    std::istringstream in(words);
    std::string kind;
    if (!(in >> kind)) {
        binding = b; // only a name, or nothing: unbound
        return true;
    }
    bool needsNumber = false;
    if (kind == "cc") {
        b.control = TControl::Cc;
        needsNumber = true;
    } else if (kind == "note") {
        b.control = TControl::Note;
        needsNumber = true;
    } else if (kind == "pc") {
        b.control = TControl::Program;
    } else if (kind == "bend") {
        b.control = TControl::Bend;
    } else if (kind == "pressure") {
        b.control = TControl::Pressure;
    } else {
        return false;
    }
    std::string word;
    int v = 0;
    if (needsNumber) {
        if (!(in >> word) || !ParseNumber(word, 0, 127, v))
            return false;
        b.number = static_cast<uint8_t>(v);
    }
    while (in >> word) {
        if (word.rfind("ch", 0) == 0) {
            if (!ParseNumber(word.substr(2), 1, 16, v))
                return false;
            b.channel = static_cast<uint8_t>(v);
        } else if (word == "onoff" && b.control == TControl::Note) {
            b.onOff = true;
        } else if (word == "table") {
            if (!(in >> word))
                return false;
            // The list is one word: "0,64,127" gives three entries, while a space after a comma
            // would end it.
            std::istringstream list(word);
            std::string item;
            while (std::getline(list, item, ',')) {
                if (!ParseNumber(item, 0, 127, v))
                    return false;
                b.table.push_back(static_cast<uint8_t>(v));
            }
            if (b.table.empty() || b.table.size() > 128)
                return false;
        } else {
            return false;
        }
    }
    binding = b;
    return true;
}

std::string BindingText(const TBinding &b)
{
    std::string t;
    switch (b.control) {
    case TControl::None: break;
    case TControl::Cc: t = "cc " + std::to_string(b.number); break;
    case TControl::Note: t = "note " + std::to_string(b.number); break;
    case TControl::Program: t = "pc"; break;
    case TControl::Bend: t = "bend"; break;
    case TControl::Pressure: t = "pressure"; break;
    }
    if (b.control != TControl::None) {
        if (b.channel)
            t += " ch" + std::to_string(b.channel);
        if (b.onOff)
            t += " onoff";
        if (!b.table.empty()) {
            t += " table ";
            for (size_t i = 0; i < b.table.size(); ++i)
                t += (i ? "," : "") + std::to_string(b.table[i]);
        }
    }
    if (!b.name.empty())
        t += (t.empty() ? "=" : " =") + b.name;
    return t;
}

// The binding's own channel goes before the module's; when both are 0, an event on any channel
// from 1 up fits.
bool Matches(const TBinding &b, const TEvent &e, uint8_t moduleChannel)
{
    const uint8_t channel = b.channel ? b.channel : moduleChannel;
    if (e.channel == 0 || (channel != 0 && e.channel != channel))
        return false;
    switch (b.control) {
    case TControl::Cc: return e.kind == TKind::ControlChange && e.number == b.number;
    // The release matches too, so that ValueOf can bring the level back to 0.
    case TControl::Note: return (e.kind == TKind::NoteOn || e.kind == TKind::NoteOff) && e.number == b.number;
    case TControl::Program: return e.kind == TKind::ProgramChange;
    case TControl::Bend: return e.kind == TKind::PitchBend;
    case TControl::Pressure: return e.kind == TKind::ChannelPressure;
    case TControl::None: return false;
    }
    return false;
}

bool Learn(const TEvent &e, uint8_t moduleChannel, TBinding &out)
{
    TBinding b;
    switch (e.kind) {
    case TKind::ControlChange: b.control = TControl::Cc; b.number = e.number; break;
    case TKind::NoteOn: b.control = TControl::Note; b.number = e.number; break;
    case TKind::ProgramChange: b.control = TControl::Program; break;
    case TKind::PitchBend: b.control = TControl::Bend; break;
    case TKind::ChannelPressure: b.control = TControl::Pressure; break;
    default: return false; // a note's release, clock, ...: wait for the next
    }
    if (moduleChannel != 0 && e.channel != moduleChannel)
        return false;
    // On a module listening on every channel, the learned control keeps its own.
    b.channel = moduleChannel == 0 ? e.channel : 0;
    // Only the name survives learning; an earlier table or onoff flag is dropped.
    b.name = out.name;
    out = b;
    return true;
}

uint16_t From7Bit(uint32_t v)
{
    // Adding half the divisor rounds to nearest: 64 gives 327679 / 127 = 2580, and 127 gives
    // exactly 5119.
    return static_cast<uint16_t>((std::min<uint32_t>(v, 127) * 5119 + 63) / 127);
}

uint8_t To7Bit(uint32_t v)
{
    // The inverse of From7Bit: 2580 gives 330219 / 5119 = 64 again. The cap keeps the result
    // within 127.
    return static_cast<uint8_t>((std::min<uint32_t>(v, 5119) * 127 + 2559) / 5119);
}

uint16_t ValueOf(const TBinding &b, const TEvent &e)
{
    switch (e.kind) {
    case TKind::NoteOff: return 0;
    // With onoff, how hard the key was struck does not count.
    case TKind::NoteOn: return b.onOff ? 5119 : From7Bit(e.value);
    case TKind::ProgramChange: return From7Bit(e.number);
    // Bend has 14 bits, so it is scaled directly to keep its finer steps: the middle, 8192, gives
    // 2560.
    case TKind::PitchBend: return static_cast<uint16_t>((std::min<uint32_t>(e.value, 16383) * 5119 + 8191) / 16383);
    default: return From7Bit(e.value);
    }
}

} // namespace gxmidi
