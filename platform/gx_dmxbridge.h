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

} // namespace gx::dmxbridge
