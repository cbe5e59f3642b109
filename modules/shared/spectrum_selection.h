// The selection SelectOutput and SelectInput share: an on block at one of the
// four pulse inputs selects that number; the settings text is the selection in
// decimal.
#pragma once

#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace gx::selection {

constexpr int kSelections = 4;
constexpr int kSpectra = 8;

struct TDetails {
    int32_t selection = 1;
};

inline TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// A call for a pulse input (1..4) takes the selection from an on block and
// answers true; such a call sends nothing.
inline bool TakePulse(TModuleRecord *r, int inputIndex, const TValueBlock *block)
{
    if (inputIndex < 1 || inputIndex > kSelections)
        return false;
    if (BlockIsOn(block))
        Details(r)->selection = inputIndex;
    return true;
}

inline TModuleRecord *Create(void *hostWindow, const char *name)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, name);
    r->MinHeight = 56;
    r->OutputsTop = 32;
    r->Data = new TDetails;
    return r;
}

inline void Destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->InputNames);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

// The first field; one that is not a decimal number (the empty text too) is
// reported and keeps the selection.
inline void Open(TModuleRecord *r, const char *settingsText)
{
    std::string list = settingsText ? settingsText : "";
    gx::ReadDecimalField(NextItem(list, ','), Details(r)->selection);
}

inline int32_t Save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->selection), buffer, maxLen);
}

} // namespace gx::selection
