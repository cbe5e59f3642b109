// The open/closed state shared by Gate and LargeGate: input 1 ("Gate status")
// opens or closes it; without a wire there the gate stays closed.
#pragma once

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace gx::gate {

class TGate : public gx::TModuleBase {
protected:
    using TModuleBase::TModuleBase;

    // Updates the state for the call's block. Answers true when the block was
    // the status (nothing is sent for it).
    bool TakeStatus(const gx::TActionCall &call)
    {
        if (!gx::PortWired(call.inputConnections, 1))
            open_ = false;
        if (call.input != 1)
            return false;
        open_ = BlockIsOn(call.block);
        return true;
    }

    // A closed gate sends zeros, so the wire behind it still carries a block.
    void Pass(TValueBlock *block) const
    {
        if (!open_)
            FillBlock(block, 0);
    }

private:
    bool open_ = false;
};

} // namespace gx::gate
