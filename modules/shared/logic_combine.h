// OR and AND: eight on/off inputs combined into one result, sent once per pass
// when the highest-numbered wired input receives its block. The two differ only
// in how an unwired input counts and how the states combine.
#pragma once

#include "gx_common.h"
#include "gx_module_support.h"

namespace gx::combine {

constexpr int kInputs = 8;

enum class Rule { Any, All };

struct TDetails {
    bool state[kInputs + 1] = {};
};

inline TModuleRecord *Create(void *hostWindow, const char *name, const char *portPrefix, const char *resultName)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, name);
    r->MinHeight = 56;
    r->OutputsTop = 32;
    r->InputCount = kInputs;
    r->OutputCount = 1;
    r->InputNames = gx::NumberedNames(portPrefix, 1, kInputs, " status");
    r->OutputNames = resultName;
    r->Data = new TDetails;
    return r;
}

inline void Destroy(TModuleRecord *r)
{
    delete static_cast<TDetails *>(r->Data);
    gx::FreeText(r->InputNames);
    gx::FreeRecord(r);
}

inline TGxBool Action(TModuleRecord *r, int inputIndex, const char *inputConnections, TValueBlock *block,
                      Rule rule)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (inputIndex >= 1 && inputIndex <= kInputs)
        d->state[inputIndex] = BlockIsOn(block);
    // An unwired input never turns OR on and never holds AND off.
    const bool unwired = rule == Rule::All;
    int lastWired = 1;
    for (int k = 1; k <= kInputs; ++k) {
        if (gx::PortWired(inputConnections, k))
            lastWired = k;
        else
            d->state[k] = unwired;
    }
    if (inputIndex != lastWired)
        return 0;
    bool result = rule == Rule::All;
    for (int k = 1; k <= kInputs; ++k)
        result = rule == Rule::All ? result && d->state[k] : result || d->state[k];
    FillBlock(block, result ? GX_VALUE_MAX : 0);
    return 1;
}

} // namespace gx::combine
