// Inputs that follow a module's settings: the patch's side.
#include <algorithm>

#include "TPatch.h"

void TPatch::SetInputCount(TSlot slot, int inputs)
{
    if (!Contains(slot))
        return;
    inputs = std::max(inputs, 0);
    for (int i = Module(slot).InputCount(); i > inputs; --i)
        DisconnectInput(slot, i);
    TPatchModule &m = Module(slot);
    m.Sources.resize(static_cast<size_t>(inputs));
    m.InputValues.resize(static_cast<size_t>(inputs), 0);
    rebuildConnectionLists(slot);
}
