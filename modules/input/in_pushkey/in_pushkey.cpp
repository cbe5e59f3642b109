// Button: a momentary push button, pressed with the mouse or a bound key; it
// sends on while held.
#include <string>

#include "gx_common.h"
#include "pushkey.h"

void SetPressed(TDetails *d, bool pressed)
{
    if (d->pressed == pressed)
        return;
    d->pressed = pressed;
    ShowPushkeyState(d);
}

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Button")
{
    R().HasSettings = 1;
    R().Width = 56;
    R().OutputCount = 1;
    R().OutputNames = "Button status";
    BuildPushkeyFace(this, hostWindow);
}

TDetails::~TDetails()
{
    FreePushkeyFace(this);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    FillBlock(call.block, pressed ? GX_VALUE_MAX : 0);
    return true;
}

void TDetails::Show(void *parentWindow)
{
    ShowPushkeySettings(this, parentWindow);
}

void TDetails::Hide()
{
    HidePushkeySettings(this);
}

// ",key,modifiers": the first field is always empty.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    NextItem(list, ',');
    ReadBinding(list, binding);
    ShowPushkeyBinding(this);
}

std::string TDetails::Save()
{
    return std::string(",").append(BindingText(binding));
}

// Pressed by a fresh press with matching modifiers; released by any release of
// the key, whatever the modifiers are by then.
void TDetails::Keyboard(int32_t virtualKey, int32_t keyData)
{
    if (Fires(binding, virtualKey, keyData))
        SetPressed(this, true);
    else if (BoundTo(binding, virtualKey) && IsRelease(keyData))
        SetPressed(this, false);
}

GX_MODULE(TDetails, "IButton|Controls")
GX_MODULE_KEYBOARD(TDetails)
