// MultiButton: a row of eight buttons that act as push buttons or as switches,
// optionally mutually exclusive within the module. Takes part in scenes.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "keyrow.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

void SetButton(TDetails *d, int k, bool on)
{
    if (d->on[k] == on)
        return;
    if (on && d->exclusive)
        for (int other = 0; other < kButtons; ++other)
            if (other != k)
                SetButton(d, other, false);
    d->on[k] = on;
    ShowKeyrowState(d, k);
}

void PressButton(TDetails *d, int k)
{
    SetButton(d, k, d->switches ? !d->on[k] : true);
}

void ToggleOverride(TDetails *d)
{
    d->manualOverride = !d->manualOverride;
    ShowKeyrowOverride(d);
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("IMultiButton|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "MultiButton");
    r->HasSettings = 1;
    r->MinHeight = 80;
    r->OutputsTop = 56;
    r->OutputCount = kButtons;
    r->OutputNames = gx::NumberedNames("Button ", 1, kButtons, " status");
    auto *d = new TDetails;
    r->Data = d;
    BuildKeyrowFace(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    TDetails *d = Details(r);
    HideKeyrowSettings(d);
    FreeKeyrowFace(d);
    delete d;
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    const bool on = outputIndex >= 1 && outputIndex <= kButtons && Details(r)->on[outputIndex - 1];
    FillBlock(block, on ? GX_VALUE_MAX : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowKeyrowSettings(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideKeyrowSettings(Details(r));
}

// "switches,exclusive,on1,...,on8,key1,mods1,...,key8,mods8,". The states go
// through SetButton, so an exclusive row keeps only its last "on" button.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    try {
        std::string list = settingsText ? settingsText : "";
        TDetails *d = Details(r);
        d->switches = ReadFlag(NextItem(list, ','));
        d->exclusive = ReadFlag(NextItem(list, ','));
        for (int k = 0; k < kButtons; ++k)
            SetButton(d, k, ReadFlag(NextItem(list, ',')));
        for (int k = 0; k < kButtons; ++k) {
            ReadBinding(list, d->bindings[k]);
            ShowKeyrowBinding(d, k);
        }
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    try {
        const TDetails *d = Details(r);
        std::string text = std::string(BoolText(d->switches)) + "," + BoolText(d->exclusive) + ",";
        for (int k = 0; k < kButtons; ++k)
            text += std::string(BoolText(d->on[k])) + ",";
        for (int k = 0; k < kButtons; ++k)
            text += BindingText(d->bindings[k]) + ",";
        return CopyText(text, buffer, maxLen);
    } catch (...) {
        return CopyText("", buffer, maxLen);
    }
}

GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t, int32_t)
{
    try {
        TDetails *d = Details(r);
        if (d->manualOverride)
            return;
        std::string list = sceneText ? sceneText : "";
        for (int k = 0; k < kButtons; ++k)
            SetButton(d, k, ReadFlag(NextItem(list, ',')));
    } catch (...) {
        // nothing crosses the boundary
    }
}

// "on1,...,on8," and one more ",".
GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    char text[2 * kButtons + 2];
    int n = 0;
    for (int k = 0; k < kButtons; ++k) {
        if (d->on[k])
            text[n++] = '1';
        text[n++] = ',';
    }
    text[n++] = ',';
    text[n] = '\0';
    return CopyText(text, buffer, maxLen);
}

// Every button bound to the key answers: a fresh press with matching modifiers
// presses (or toggles) it; any release lets a push button go.
GX_EXPORT void keyboard(TModuleRecord *r, int32_t virtualKey, int32_t keyData)
{
    TDetails *d = Details(r);
    for (int k = 0; k < kButtons; ++k) {
        const TKeyBinding &b = d->bindings[k];
        if (Fires(b, virtualKey, keyData))
            PressButton(d, k);
        else if (BoundTo(b, virtualKey) && IsRelease(keyData) && !d->switches)
            SetButton(d, k, false);
    }
}

} // extern "C"
