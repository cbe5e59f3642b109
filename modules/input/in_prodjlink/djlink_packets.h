// The two kinds of Pro DJ Link packets the module reads, as the public protocol
// analyses describe them: the beat packet that playing players broadcast on
// UDP port 50001, and the player status packet on port 50002 (where the
// network delivers it) with its tempo master flag. Everything else is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gx::djlink {

constexpr uint16_t kBeatPort = 50001;
constexpr uint16_t kStatusPort = 50002;
constexpr int kMaxDevice = 16; // players; mixers and computers use higher numbers

struct TBeat {
    int device = 0;     // 1..kMaxDevice
    int beatInBar = 0;  // 1..4; 0 when the packet gives none
    double bpm = 0;     // the track's tempo with the pitch fader applied; 0 without a track
};

struct TStatus {
    int device = 0;
    bool master = false;
};

namespace detail {
constexpr unsigned char kMagic[10] = {'Q', 's', 'p', 't', '1', 'W', 'm', 'J', 'O', 'L'};
constexpr size_t kType = 0x0a;
constexpr size_t kDevice = 0x21;
inline uint32_t Be32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint16_t Be16(const unsigned char *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline bool Framed(const unsigned char *p, size_t n, size_t minimum, unsigned char type)
{
    return n >= minimum && std::memcmp(p, kMagic, sizeof kMagic) == 0 && p[kType] == type && p[kDevice] >= 1 &&
           p[kDevice] <= kMaxDevice;
}
} // namespace detail

// A beat packet: 0x60 bytes, type 0x28; pitch at 0x54 (0x100000 = no change),
// BPM x 100 at 0x5a (0xffff: no track), beat within the bar at 0x5c.
inline bool ReadBeat(const unsigned char *p, size_t n, TBeat &beat)
{
    using namespace detail;
    if (!Framed(p, n, 0x60, 0x28))
        return false;
    beat.device = p[kDevice];
    beat.beatInBar = p[0x5c] >= 1 && p[0x5c] <= 4 ? p[0x5c] : 0;
    const uint16_t bpm100 = Be16(p + 0x5a);
    const double pitch = Be32(p + 0x54) / double(0x100000);
    beat.bpm = bpm100 == 0xffff || pitch > 4.0 ? 0.0 : bpm100 / 100.0 * pitch;
    return true;
}

// A player status packet: type 0x0a, status flags at 0x89 (0x20: tempo master).
inline bool ReadStatus(const unsigned char *p, size_t n, TStatus &status)
{
    using namespace detail;
    if (!Framed(p, n, 0x8a, 0x0a))
        return false;
    status.device = p[kDevice];
    status.master = (p[0x89] & 0x20) != 0;
    return true;
}

} // namespace gx::djlink
