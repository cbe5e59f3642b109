// Switch: a toggle switch, flipped with the mouse or a bound key. Switches with
// the same group number above 0 form a radio group across every desktop and
// component of the process. Takes part in scenes.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gx_common.h"
#include "gx_module_support.h"
#include "toggle.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// Every Switch alive in the process: the groups span all of them.
std::vector<TModuleRecord *> &Switches()
{
    static std::vector<TModuleRecord *> switches;
    return switches;
}

} // namespace

void SetSwitchOn(TModuleRecord *r, bool on)
{
    TDetails *d = Details(r);
    if (d->on == on)
        return;
    if (on && d->group > 0)
        for (TModuleRecord *other : Switches())
            if (other != r && Details(other)->group == d->group)
                SetSwitchOn(other, false);
    d->on = on;
    ShowToggleState(d);
}

void ToggleOverride(TDetails *d)
{
    d->manualOverride = !d->manualOverride;
    ShowToggleOverride(d);
}

extern "C" {

// The instance list comes into being with its first use and lives until finish.
GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    Switches();
    return CopyText("ISwitch|Controls", buffer, maxLen);
}

GX_EXPORT void finish(void)
{
    std::vector<TModuleRecord *>().swap(Switches());
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Switch");
    r->HasSettings = 1;
    r->Width = 56;
    r->OutputCount = 1;
    r->OutputNames = "Button status";
    // Asked for only to learn whether the host offers scenes (Present).
    r->Services = static_cast<THostServices *>(std::calloc(1, sizeof(THostServices)));
    r->Data = new TDetails;
    Switches().push_back(r);
    BuildToggleFace(r, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    TDetails *d = Details(r);
    auto &all = Switches();
    all.erase(std::remove(all.begin(), all.end(), r), all.end());
    HideToggleSettings(d);
    FreeToggleFace(d);
    delete d;
    std::free(r->Services);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    // Without the host's scene services the override marker means nothing.
    const bool scenes = r->Services && r->Services->Present;
    if (d->markerShown != scenes) {
        d->markerShown = scenes;
        ShowToggleOverride(d);
    }
    FillBlock(block, d->on ? GX_VALUE_MAX : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowToggleSettings(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideToggleSettings(Details(r));
}

// "on,group,override,,key,modifiers". The state goes first, under the group in
// force before the call, so a switch being loaded turns no other switch off.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    try {
        std::string list = settingsText ? settingsText : "";
        TDetails *d = Details(r);
        SetSwitchOn(r, ReadFlag(NextItem(list, ',')));
        d->group = ReadNumber(NextItem(list, ','));
        d->manualOverride = ReadFlag(NextItem(list, ','));
        ShowToggleOverride(d);
        NextItem(list, ',');
        ReadBinding(list, d->binding);
        ShowToggleBinding(d);
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    try {
        const TDetails *d = Details(r);
        const std::string text = std::string(BoolText(d->on)) + "," + gx::Decimal(d->group) + "," +
                                 BoolText(d->manualOverride) + ",," + BindingText(d->binding);
        return CopyText(text, buffer, maxLen);
    } catch (...) {
        return CopyText("", buffer, maxLen);
    }
}

GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t, int32_t)
{
    try {
        if (Details(r)->manualOverride)
            return;
        std::string list = sceneText ? sceneText : "";
        SetSwitchOn(r, ReadFlag(NextItem(list, ',')));
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(Details(r)->on ? "1," : ",", buffer, maxLen);
}

// A fresh press with matching modifiers flips the switch; repeats and releases
// do nothing.
GX_EXPORT void keyboard(TModuleRecord *r, int32_t virtualKey, int32_t keyData)
{
    if (Fires(Details(r)->binding, virtualKey, keyData))
        SetSwitchOn(r, !Details(r)->on);
}

} // extern "C"
