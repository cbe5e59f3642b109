// NextProgram: asks the host for another program on every rising edge, by
// position or by offset from the current one.
#include <string>

#include "advprogram.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "rising_edge.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("ONextProgram|Scene Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "NextProgram");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->InputNames = "Load next program pulse";
    r->Data = new TDetails;
    r->Services = new THostServices{};
    r->Services->SelectProgram = new TSelectProgramProc(nullptr);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideAdvProgramPanel(Details(r));
    delete Details(r);
    delete r->Services->SelectProgram;
    delete r->Services;
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    TSelectProgramProc *cell = r->Services->SelectProgram;
    if (gx::RisingEdge(d->edge, block) && cell && *cell)
        (*cell)(d->value, d->absolute ? 1 : 0);
    return 0;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowAdvProgramPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideAdvProgramPanel(Details(r));
}

// "value,1": the value (1 when not a number), absolute when the second part is
// not blank.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    try {
        TDetails *d = Details(r);
        std::string list = settingsText;
        const std::string value = NextItem(list, ',');
        const std::string flag = NextItem(list, ',');
        int32_t parsed = 1;
        if (!ParseDecimal(value, parsed)) {
            parsed = 1;
            if (value.find_first_not_of(" \t") != std::string::npos)
                ReportConversionError(value);
        }
        d->value = parsed;
        d->absolute = flag.find_first_not_of(" \t") != std::string::npos;
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->value) + "," + BoolText(d->absolute), buffer, maxLen);
}

} // extern "C"
