// SelectOutput: eight spectra, each sent to one of four destinations. The
// selected destination of spectrum j gets it, the other three get zeros.
#include <cstring>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "spectrum_selection.h"

namespace sel = gx::selection;

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSelectOutput|Spectrum Flow", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = sel::Create(hostWindow, "SelectOutput");
    r->TitleTop = 8;
    r->InputCount = sel::kSelections + sel::kSpectra;
    r->OutputCount = sel::kSelections * sel::kSpectra;
    std::string inputs, outputs;
    for (int i = 1; i <= sel::kSelections; ++i)
        inputs += "Selection " + gx::Decimal(i) + " pulse|";
    for (int j = 1; j <= sel::kSpectra; ++j)
        inputs += "Spectrum " + gx::Decimal(j) + "|";
    for (int i = 1; i <= sel::kSelections; ++i)
        for (int j = 1; j <= sel::kSpectra; ++j)
            outputs += "Selection " + gx::Decimal(i) + " spectrum " + gx::Decimal(j) + "|";
    r->InputNames = strdup(inputs.c_str());
    r->OutputNames = strdup(outputs.c_str());
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    sel::Destroy(r);
}

// Output o is selection (o - 1) div 8 + 1, spectrum (o - 1) mod 8 + 1.
GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    if (sel::TakePulse(r, inputIndex, block))
        return 0;
    const int spectrum = inputIndex - sel::kSelections;
    if (outputIndex < 1 || outputIndex > sel::kSelections * sel::kSpectra)
        return 0;
    if (spectrum != (outputIndex - 1) % sel::kSpectra + 1)
        return 0;
    if ((outputIndex - 1) / sel::kSpectra + 1 != sel::Details(r)->selection)
        FillBlock(block, 0);
    return 1;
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
