// MIDI messages as the pass sees them, the parser that makes them from the
// bytes a port delivers, and the queue that hands them from the port's thread
// to the pass. Header-only: no allocation, no lock, no system call, so the
// parser and the queue may run in RtMidi's (or JACK's real-time) thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace gx::midi {

enum class TKind : uint8_t {
    NoteOff,         // number = note, value = velocity
    NoteOn,          // velocity 0 arrives as NoteOff
    PolyPressure,    // number = note, value = pressure
    ControlChange,   // number = controller, value = 0..127
    ProgramChange,   // number = program
    ChannelPressure, // value = 0..127
    PitchBend,       // value = 0..16383 (8192 = centre)
    Clock,
    Start,
    Continue,
    Stop,
    SongPosition,    // value = 0..16383 sixteenth notes
};

struct TEvent {
    TKind kind = TKind::Clock;
    uint8_t channel = 0; // 1..16; 0 for system messages
    uint8_t number = 0;
    uint16_t value = 0;
    uint64_t timeNs = 0; // steady clock at arrival
};

// Bytes -> events. Keeps running status across calls (a port may deliver data
// bytes without their status byte), lets real-time bytes through anywhere,
// skips SysEx and everything it does not know up to the next status byte.
class TParser {
public:
    template <typename Emit>
    void Feed(const uint8_t *bytes, size_t size, uint64_t timeNs, Emit &&deliver)
    {
        for (size_t i = 0; i < size; ++i)
            FeedByte(bytes[i], timeNs, deliver);
    }

private:
    template <typename Emit>
    void FeedByte(uint8_t b, uint64_t timeNs, Emit &deliver)
    {
        if (b >= 0xF8) { // real time: never disturbs the message around it
            TEvent e;
            e.timeNs = timeNs;
            switch (b) {
            case 0xF8: e.kind = TKind::Clock; break;
            case 0xFA: e.kind = TKind::Start; break;
            case 0xFB: e.kind = TKind::Continue; break;
            case 0xFC: e.kind = TKind::Stop; break;
            default: return; // active sensing, reset, undefined
            }
            deliver(e);
            return;
        }
        if (b & 0x80) {
            have_ = 0;
            if (b >= 0xF0) {
                // System common ends running status; only song position is kept.
                status_ = b == 0xF2 ? b : 0;
                return;
            }
            status_ = b;
            return;
        }
        if (status_ == 0)
            return; // data without a status (inside SysEx, or after junk)
        data_[have_++] = b;
        if (have_ < Needed(status_))
            return;
        have_ = 0;
        Complete(timeNs, deliver);
        if (status_ == 0xF2)
            status_ = 0; // system common has no running status
    }

    static int Needed(uint8_t status)
    {
        const uint8_t high = status & 0xF0;
        return high == 0xC0 || high == 0xD0 ? 1 : 2;
    }

    template <typename Emit>
    void Complete(uint64_t timeNs, Emit &deliver)
    {
        TEvent e;
        e.timeNs = timeNs;
        e.channel = static_cast<uint8_t>((status_ & 0x0F) + 1);
        e.number = data_[0];
        e.value = data_[1];
        switch (status_ & 0xF0) {
        case 0x80: e.kind = TKind::NoteOff; break;
        case 0x90: e.kind = data_[1] == 0 ? TKind::NoteOff : TKind::NoteOn; break;
        case 0xA0: e.kind = TKind::PolyPressure; break;
        case 0xB0: e.kind = TKind::ControlChange; break;
        case 0xC0: e.kind = TKind::ProgramChange; e.value = 0; break;
        case 0xD0: e.kind = TKind::ChannelPressure; e.number = 0; e.value = data_[0]; break;
        case 0xE0:
            e.kind = TKind::PitchBend;
            e.number = 0;
            e.value = static_cast<uint16_t>(data_[0] | (data_[1] << 7));
            break;
        default: // 0xF2
            e.kind = TKind::SongPosition;
            e.channel = 0;
            e.number = 0;
            e.value = static_cast<uint16_t>(data_[0] | (data_[1] << 7));
            break;
        }
        deliver(e);
    }

    uint8_t status_ = 0;
    uint8_t data_[2] = {};
    int have_ = 0;
};

// One writer (a port's thread), one reader (the pass). The writer stores an
// event and then publishes its count; the reader takes events up to the count it
// sees and then publishes its own. A full queue drops the new one and counts it.
template <typename T, size_t Capacity>
class TSpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

public:
    bool Push(const T &e)
    {
        const uint64_t w = written_.load(std::memory_order_relaxed);
        if (w - read_.load(std::memory_order_acquire) >= Capacity) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots_[w & (Capacity - 1)] = e;
        written_.store(w + 1, std::memory_order_release);
        return true;
    }

    size_t Pop(T *out, size_t max)
    {
        const uint64_t r = read_.load(std::memory_order_relaxed);
        const uint64_t w = written_.load(std::memory_order_acquire);
        size_t n = 0;
        for (; n < max && r + n < w; ++n)
            out[n] = slots_[(r + n) & (Capacity - 1)];
        read_.store(r + n, std::memory_order_release);
        return n;
    }

    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<T, Capacity> slots_{};
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> read_{0};
    std::atomic<uint64_t> dropped_{0};
};

} // namespace gx::midi
