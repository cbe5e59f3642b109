// The stream between NetworkServer and NetworkClient: fixed 4-byte units, no
// header, no acknowledgement. Which kind a connection carries is not on the
// wire; both ends must be set to the same mode.
//   value unit: channel (1..32), 0, value (16 bits, little-endian)
//   mask unit:  32 bits little-endian, bit k-1 = channel k is on
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gxnet {

constexpr int kChannels = 32;
constexpr size_t kUnitSize = 4;

struct TValueUnit {
    uint8_t channel; // 1..32
    uint16_t value;
};

inline void AppendValueUnit(std::string &out, int channel, uint16_t value)
{
    out += static_cast<char>(channel);
    out += '\0';
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

inline void AppendMaskUnit(std::string &out, uint32_t mask)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((mask >> shift) & 0xFF);
}

inline TValueUnit ReadValueUnit(const unsigned char *unit)
{
    return {unit[0], static_cast<uint16_t>(unit[2] | (unit[3] << 8))};
}

inline uint32_t ReadMaskUnit(const unsigned char *unit)
{
    return static_cast<uint32_t>(unit[0]) | static_cast<uint32_t>(unit[1]) << 8 |
           static_cast<uint32_t>(unit[2]) << 16 | static_cast<uint32_t>(unit[3]) << 24;
}

} // namespace gxnet
