// The MIDI library (libglimmerax_midi.so): MIDI ports listed and opened by name
// over RtMidi, with hot-plug, input parsed on RtMidi's thread into lock-free
// queues that the pass reads, and output sent by a thread of its own. A library
// of its own, so that only its users load RtMidi (and with it ALSA and JACK).
//
// The system: the ALSA sequencer where /dev/snd/seq exists, else JACK;
// GLIMMERAX_MIDI=alsa or GLIMMERAX_MIDI=jack picks one.
//
// Threads: a TMidiIn or TMidiOut is made, asked and destroyed on one thread
// (the host's main thread); each owns a keeper thread that opens, watches and
// reopens its ports. Read, Look and Send never wait for a lock, a port or the
// MIDI system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/midi_event.h"

#if defined(__GNUC__)
#define GX_MIDI_API __attribute__((visibility("default")))
#else
#define GX_MIDI_API
#endif

namespace gx::midi {

inline constexpr const char *kSystemVariable = "GLIMMERAX_MIDI";
// Asks for real-time scheduling of the calling thread; false where the system
// does not grant it (the thread then runs as before).
GX_MIDI_API bool AskRealTime();

// Our own ports carry this client name; they never show in the port lists.
inline constexpr const char *kClientName = "Glimmerax";
// A port that is missing is looked for again at most this often.
constexpr uint64_t kLookIntervalMs = 1000;

// "ALSA" or "JACK": the system the ports below are on.
GX_MIDI_API std::string SystemName();

// Ports other programs offer, by name: sources (we read them) and destinations.
GX_MIDI_API std::vector<std::string> InputPortNames();
GX_MIDI_API std::vector<std::string> OutputPortNames();

// Whether the port named `actual` is the one a desktop asks for by `wanted`:
// the same name, the same without ALSA's changing " client:port" numbers, or a
// name that begins with `wanted` ("APC MINI" finds "APC MINI:APC MINI MIDI 1 20:0").
GX_MIDI_API bool PortMatches(const std::string &wanted, const std::string &actual);
// The name a desktop stores for a listed port: without ALSA's numbers.
GX_MIDI_API std::string StoredPortName(const std::string &actual);

enum class TPortState : uint8_t {
    Waiting,  // not looked for yet
    Open,     // the port (or, for every port, at least one) is open
    Missing,  // the named port is not there
};

class GX_MIDI_API TMidiIn {
public:
    // portName: the port to read; empty = every source there is (and every one
    // that appears later). Looks for the port at once.
    static std::unique_ptr<TMidiIn> Create(const std::string &portName);
    virtual ~TMidiIn() = default;

    // From the pass: asks the keeper to look again when kLookIntervalMs have
    // passed since the last look (nowMs from the caller's clock).
    virtual void Look(uint64_t nowMs) = 0;
    // Takes up to max events, oldest first; answers how many.
    virtual size_t Read(TEvent *out, size_t max) = 0;
    virtual TPortState State() const = 0;
    // Names of the open ports, joined by ", " (for a status line).
    virtual std::string OpenPorts() const = 0;
    // Events that arrived while the queue was full (dropped, never blocking).
    virtual uint64_t Dropped() const = 0;
    // True once each time the port went away since the last call.
    virtual bool TakeLost() = 0;
};

class GX_MIDI_API TMidiOut {
public:
    // portName: the destination; empty = none (nothing is sent). timing: the
    // sending thread asks for real-time scheduling (where the system grants
    // it), for a clock whose period matters.
    static std::unique_ptr<TMidiOut> Create(const std::string &portName, bool timing = false);
    virtual ~TMidiOut() = default;

    virtual void Look(uint64_t nowMs) = 0;
    // Queues one message (1 to 3 bytes) for the sending thread; false when the
    // queue is full. Callable from one thread at a time.
    virtual bool Send(const uint8_t *bytes, size_t size) = 0;
    virtual TPortState State() const = 0;
    virtual std::string OpenPorts() const = 0;
    virtual bool TakeLost() = 0;
};

} // namespace gx::midi
