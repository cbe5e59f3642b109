// The open/closed state shared by Gate and LargeGate: input 1 ("Gate status")
// opens or closes it; without a wire there the gate stays closed.
#pragma once

#include "gx_common.h"
#include "gx_module_support.h"

namespace gx::gate {

struct TDetails {
    bool open = false;
};

// Updates the state for a block at inputIndex. Answers true when the block was
// the status (nothing is sent for it).
inline bool TakeStatus(TModuleRecord *r, int inputIndex, const char *inputConnections, const TValueBlock *block)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (!gx::PortWired(inputConnections, 1))
        d->open = false;
    if (inputIndex != 1)
        return false;
    d->open = BlockIsOn(block);
    return true;
}

// A closed gate sends zeros, so the wire behind it still carries a block.
inline void Pass(TModuleRecord *r, TValueBlock *block)
{
    if (!static_cast<TDetails *>(r->Data)->open)
        FillBlock(block, 0);
}

} // namespace gx::gate
