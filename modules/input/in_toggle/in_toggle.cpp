// Switch: a toggle switch, flipped with the mouse or a bound key. Switches with
// the same group number above 0 form a radio group across every desktop and
// component of the process. Takes part in scenes.
#include <algorithm>
#include <string>
#include <vector>

#include "gx_common.h"
#include "gx_module_support.h"
#include "toggle.h"

namespace {

// Every Switch alive in the process: the groups span all of them. The list
// comes into being with its first use and lives until finish.
std::vector<TDetails *> &Switches()
{
    static std::vector<TDetails *> switches;
    return switches;
}

void FreeSwitchList()
{
    std::vector<TDetails *>().swap(Switches());
}

} // namespace

void TDetails::SetOn(bool value)
{
    if (on == value)
        return;
    if (value && group > 0)
        for (TDetails *other : Switches())
            if (other != this && other->group == group)
                other->SetOn(false);
    on = value;
    face.SetDown(on);
}

TDetails::TDetails(void *hostWindow)
    : TModuleBase(hostWindow, "Switch"), manualOverride(hostWindow, 50), face(hostWindow, 8, 32, [this](bool down) {
          if (down)
              SetOn(!on);
      })
{
    R().HasSettings = 1;
    R().Width = 56;
    R().OutputCount = 1;
    R().OutputNames = "Button status";
    // Asked for only to learn whether the host offers scenes (Present).
    OfferServices();
    Switches().push_back(this);
}

TDetails::~TDetails()
{
    auto &all = Switches();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool TDetails::Action(const gx::TActionCall &call)
{
    // Without the host's scene services the override marker means nothing.
    manualOverride.FollowScenes(ServicesPresent());
    FillBlock(call.block, on ? GX_VALUE_MAX : 0);
    return true;
}

void TDetails::Show(void *parentWindow)
{
    settings.Show(
        parentWindow, "Switch", 8, binding,
        [this](const TKeyBinding &b) {
            binding = b;
            face.SetBinding(b);
        },
        [this](void *box) { AddGroupControls(this, box); });
}

void TDetails::Hide()
{
    settings.Hide();
}

// "on,group,override,,key,modifiers". The state goes first, under the group in
// force before the call, so a switch being loaded turns no other switch off.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    SetOn(ReadFlag(NextItem(list, ',')));
    group = ReadNumber(NextItem(list, ','));
    manualOverride.Set(ReadFlag(NextItem(list, ',')));
    NextItem(list, ',');
    ReadBinding(list, binding);
    face.SetBinding(binding);
}

std::string TDetails::Save()
{
    return std::string(BoolText(on)) + "," + gx::Decimal(group) + "," + BoolText(manualOverride.On()) + ",," +
           BindingText(binding);
}

void TDetails::OpenScene(const char *sceneText, int32_t)
{
    if (manualOverride.On())
        return;
    std::string list = sceneText;
    SetOn(ReadFlag(NextItem(list, ',')));
}

std::string TDetails::SaveScene()
{
    return on ? "1," : ",";
}

// A fresh press with matching modifiers flips the switch; repeats and releases
// do nothing.
void TDetails::Keyboard(int32_t virtualKey, int32_t keyData)
{
    if (Fires(binding, virtualKey, keyData))
        SetOn(!on);
}

GX_MODULE(TDetails, "ISwitch|Controls")
GX_MODULE_SCENES(TDetails)
GX_MODULE_KEYBOARD(TDetails)
GX_MODULE_FINISH(FreeSwitchList)
