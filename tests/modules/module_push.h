// Pushes one arriving block into a module the way the host's pass does: one
// action call per output, in order, each on a fresh copy of the arriving block.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module_harness.h"

namespace gxtest {

// sent[o] holds the block that left output o (1-based); empty where the module
// answered false. sent[0] is unused.
using Sent = std::vector<std::optional<TValueBlock>>;

inline Sent Push(ModuleInstance &m, int input, const TValueBlock &arriving,
                 const std::string &inConn = "", const std::string &outConn = "")
{
    Sent sent(static_cast<size_t>(m.record->OutputCount) + 1);
    for (int o = 1; o <= m.record->OutputCount; ++o) {
        TValueBlock copy = arriving;
        if (m.action(input, o, copy, inConn, outConn))
            sent[static_cast<size_t>(o)] = copy;
    }
    return sent;
}

// The outputs that sent something, in order.
inline std::vector<int> SentOutputs(const Sent &sent)
{
    std::vector<int> outputs;
    for (size_t o = 1; o < sent.size(); ++o)
        if (sent[o])
            outputs.push_back(static_cast<int>(o));
    return outputs;
}

// A block whose positions all differ, like a spectrum.
inline TValueBlock Spectrum(uint16_t seed = 0)
{
    TValueBlock b;
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = static_cast<uint16_t>((seed + i * 5) % (GX_VALUE_MAX + 1));
    return b;
}

inline bool SameBlock(const TValueBlock &a, const TValueBlock &b)
{
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        if (a.Values[i] != b.Values[i])
            return false;
    return true;
}

// The value of a plain block, or -1 when its positions differ.
inline int PlainValue(const TValueBlock &b)
{
    for (int i = 1; i < GX_BLOCK_SIZE; ++i)
        if (b.Values[i] != b.Values[0])
            return -1;
    return b.Values[0];
}

} // namespace gxtest
