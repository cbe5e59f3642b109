// Pulse edges of the scene control outputs: a block is high when its rounded
// mean is above 0; a high block while the edge flag is clear is a rising edge.
#pragma once

#include "gx_common.h"

namespace gx {

// Answers true on a rising edge; a low block clears the flag, an edge sets it.
inline bool RisingEdge(bool &edgeFlag, const TValueBlock *block)
{
    if (!BlockIsOn(block)) {
        edgeFlag = false;
        return false;
    }
    if (edgeFlag)
        return false;
    edgeFlag = true;
    return true;
}

} // namespace gx
