// The level of a block as the value modules read it: the rounded mean of all
// 1024 positions, taken to 16 bits.
#pragma once

#include "gx_common.h"

namespace gx {

inline uint16_t BlockMean(const TValueBlock *block)
{
    return static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE));
}

} // namespace gx
