// Conversion: maps a level through the user's table, in the 0-512 display scale;
// a level the table does not name becomes the default value.
#include <string>

#include "block_mean.h"
#include "conversion.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PConversion|Value Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Conversion");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Value";
    r->OutputNames = "Converted value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideConversionPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    FillBlock(block, Convert(*Details(r), gx::BlockMean(block)));
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowConversionPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideConversionPanel(Details(r));
}

GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (settingsText)
        ReadSettingsText(*Details(r), settingsText);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(SettingsText(*Details(r)), buffer, maxLen);
}

} // extern "C"
