// Button: a momentary push button, pressed with the mouse or a bound key; it
// sends on while held.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "pushkey.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

void SetPressed(TDetails *d, bool pressed)
{
    if (d->pressed == pressed)
        return;
    d->pressed = pressed;
    ShowPushkeyState(d);
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("IButton|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Button");
    r->HasSettings = 1;
    r->Width = 56;
    r->OutputCount = 1;
    r->OutputNames = "Button status";
    auto *d = new TDetails;
    r->Data = d;
    BuildPushkeyFace(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    TDetails *d = Details(r);
    HidePushkeySettings(d);
    FreePushkeyFace(d);
    delete d;
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    FillBlock(block, Details(r)->pressed ? GX_VALUE_MAX : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowPushkeySettings(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HidePushkeySettings(Details(r));
}

// ",key,modifiers": the first field is always empty.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    try {
        std::string list = settingsText ? settingsText : "";
        TDetails *d = Details(r);
        NextItem(list, ',');
        ReadBinding(list, d->binding);
        ShowPushkeyBinding(d);
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    try {
        return CopyText("," + BindingText(Details(r)->binding), buffer, maxLen);
    } catch (...) {
        return CopyText("", buffer, maxLen);
    }
}

// Pressed by a fresh press with matching modifiers; released by any release of
// the key, whatever the modifiers are by then.
GX_EXPORT void keyboard(TModuleRecord *r, int32_t virtualKey, int32_t keyData)
{
    TDetails *d = Details(r);
    if (Fires(d->binding, virtualKey, keyData))
        SetPressed(d, true);
    else if (BoundTo(d->binding, virtualKey) && IsRelease(keyData))
        SetPressed(d, false);
}

} // extern "C"
