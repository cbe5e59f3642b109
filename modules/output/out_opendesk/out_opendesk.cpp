// LoadDesktop: asks the host to open another desktop file on every rising edge.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "opendesk.h"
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
    return CopyText("OLoadDesktop|Scene Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "LoadDesktop");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->InputNames = "Desktop load pulse";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideOpenDeskPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (gx::RisingEdge(d->edge, block) && d->fileName.find_first_not_of(" \t") != std::string::npos &&
        r->LoadDesktop)
        r->LoadDesktop(d->fileName.c_str());
    return 0;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowOpenDeskPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideOpenDeskPanel(Details(r));
}

GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    try {
        std::string list = settingsText;
        Details(r)->fileName = NextItem(list, ',');
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(Details(r)->fileName, buffer, maxLen);
}

} // extern "C"
