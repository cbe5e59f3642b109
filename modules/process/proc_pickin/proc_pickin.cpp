// SelectInput: four sources for each of eight outputs; only the sources of the
// selected number send, the others are held back.
#include <cstring>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "spectrum_selection.h"

namespace sel = gx::selection;

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSelectInput|Spectrum Flow", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = sel::Create(hostWindow, "SelectInput");
    r->InputCount = sel::kSelections + sel::kSelections * sel::kSpectra;
    r->OutputCount = sel::kSpectra;
    std::string inputs;
    for (int i = 1; i <= sel::kSelections; ++i)
        inputs += "Selection " + gx::Decimal(i) + " pulse|";
    for (int i = 1; i <= sel::kSelections; ++i)
        for (int j = 1; j <= sel::kSpectra; ++j)
            inputs += "Selection " + gx::Decimal(i) + " spectrum " + gx::Decimal(j) + "|";
    r->InputNames = strdup(inputs.c_str());
    r->OutputNames = gx::NumberedNames("Spectrum ", 1, sel::kSpectra);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    sel::Destroy(r);
}

// Input 4 + 8 (i - 1) + j is selection i, spectrum j; it goes out unchanged on
// output j while i is selected.
GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    if (sel::TakePulse(r, inputIndex, block))
        return 0;
    const int64_t selected = sel::Details(r)->selection;
    return inputIndex == outputIndex + sel::kSpectra * selected - sel::kSelections;
}

GX_EXPORT void show(TModuleRecord *, void *) {}
GX_EXPORT void hide(TModuleRecord *) {}

GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    sel::Open(r, settingsText);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return sel::Save(r, buffer, maxLen);
}

} // extern "C"
