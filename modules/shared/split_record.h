// Split and MiniSplit: one input copied unchanged to every output. They differ
// only in their name, title position and number of outputs.
#pragma once

#include "gx_module_support.h"

namespace gx::split {

inline TModuleRecord *Create(void *hostWindow, const char *name, int titleTop, int outputs)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, name);
    r->MinHeight = 56;
    r->TitleTop = titleTop;
    r->OutputsTop = 32;
    r->InputCount = 1;
    r->OutputCount = outputs;
    r->InputNames = "Spectrum";
    r->OutputNames = gx::RepeatedNames("Spectrum", outputs);
    return r;
}

inline void Destroy(TModuleRecord *r)
{
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

} // namespace gx::split
