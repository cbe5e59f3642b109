// The DMX bridge's identity and its two messages, shared by the DMX output and
// input modules, the host (which starts and closes the bridge) and dmxbridge.
// Both messages carry one channel in lParam: bits 0-7 the DMX level 0..255,
// bits 8-15 the channel counted from 0 (so only channels 0..255 can travel).
#pragma once

#include <cstdint>

namespace gx::dmxbridge {

inline constexpr const char *kBridgeClass = "TfDmxBridge";
inline constexpr const char *kBridgeTitle = "DmxBridge";
// Output module -> bridge: set one channel of the output universe.
inline constexpr const char *kLevelMessage = "DMXBRIDGE";

inline constexpr const char *kInputClass = "TGlimmeraxDMXIn";
inline constexpr const char *kInputTitle = "Glimmerax DMX Input";
// Bridge -> input modules: one channel of the input universe.
inline constexpr const char *kChannelMessage = "DMXBRIDGE_GET_CHANNEL";

inline constexpr int kMessageChannels = 256;
inline constexpr int kUniverseChannels = 512;

inline constexpr int64_t Pack(int channel, int level)
{
    return static_cast<int64_t>((level & 0xFF) | ((channel & 0xFF) << 8));
}
inline constexpr int LevelOf(int64_t lParam)
{
    return static_cast<int>(lParam & 0xFF);
}
inline constexpr int ChannelOf(int64_t lParam)
{
    return static_cast<int>((lParam >> 8) & 0xFF);
}

// The bridge's own messages, beside the two above (which stay as they are):
// any of the 512 channels of any universe. lParam: bits 0-7 the level, bits
// 8-16 the channel counted from 0 (0..511), bits 32-47 the universe (1..65535;
// 0 = the universe the level message drives).
// Any sender -> bridge: set one channel of one universe.
inline constexpr const char *kUniverseMessage = "DMXBRIDGE_UNIVERSE";
// Any sender -> bridge: up to 8 neighbouring channels of one universe in one
// message. wParam: bits 0-15 the universe (0 as above), bits 16-24 the first
// channel from 0, bits 25-28 the count 1..8; lParam: the levels, the first
// channel's in bits 0-7, the next in bits 8-15, ... Channels past 511 are left out.
inline constexpr const char *kRunMessage = "DMXBRIDGE_UNIVERSE_RUN";
inline constexpr int kRunLength = 8;
// Any receiver -> bridge: report this universe (lParam = universe 1..65535) to
// the receivers of kUniverseInputClass from now on.
inline constexpr const char *kListenMessage = "DMXBRIDGE_LISTEN";
// Bridge -> receivers of kUniverseInputClass: one channel of a listened universe,
// packed as kUniverseMessage.
inline constexpr const char *kUniverseChannelMessage = "DMXBRIDGE_UNIVERSE_CHANNEL";
inline constexpr const char *kUniverseInputClass = "TGlimmeraxDMXUniverseIn";
// Bridge -> receivers of kStatusClass, four times a second: wParam bit 0 = olad connected, bits 16-31 = the
// universes the bridge sends; lParam = frames handed to olad in the last second.
inline constexpr const char *kStatusMessage = "DMXBRIDGE_STATUS";
inline constexpr const char *kStatusClass = "TGlimmeraxDMXStatus";

inline constexpr uint32_t kMaxUniverse = 65535;

inline constexpr int64_t PackUniverse(uint32_t universe, int channel, int level)
{
    return static_cast<int64_t>((static_cast<uint64_t>(universe & 0xFFFF) << 32) |
                                (static_cast<uint64_t>(channel & 0x1FF) << 8) | static_cast<uint64_t>(level & 0xFF));
}
inline constexpr uint32_t UniverseOf(int64_t lParam)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(lParam) >> 32) & 0xFFFF);
}
inline constexpr int WideChannelOf(int64_t lParam)
{
    return static_cast<int>((lParam >> 8) & 0x1FF);
}

inline constexpr uint64_t RunHead(uint32_t universe, int first, int count)
{
    return static_cast<uint64_t>(universe & 0xFFFF) | (static_cast<uint64_t>(first & 0x1FF) << 16) |
           (static_cast<uint64_t>(count & 0xF) << 25);
}
inline constexpr uint32_t RunUniverse(uint64_t wParam)
{
    return static_cast<uint32_t>(wParam & 0xFFFF);
}
inline constexpr int RunFirst(uint64_t wParam)
{
    return static_cast<int>((wParam >> 16) & 0x1FF);
}
inline constexpr int RunCount(uint64_t wParam)
{
    return static_cast<int>((wParam >> 25) & 0xF);
}
inline constexpr int RunLevel(int64_t lParam, int k)
{
    return static_cast<int>((static_cast<uint64_t>(lParam) >> (8 * k)) & 0xFF);
}

} // namespace gx::dmxbridge
