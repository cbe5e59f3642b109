// Switch: a toggle switch, flipped with the mouse or a bound key. Switches with
// the same group number above 0 form a radio group across every desktop and
// component of the process. Takes part in scenes.
#include <algorithm>
#include <string>
#include <vector>

#include "gx_common.h"
#include "gx_module_support.h"
#include "manual_override.h"
#include "toggle.h"

namespace {

class TSwitch;

// Every Switch alive in the process: the groups span all of them. The list
// comes into being with its first use and lives until finish.
std::vector<TSwitch *> &Switches()
{
    static std::vector<TSwitch *> switches;
    return switches;
}

void FreeSwitchList()
{
    std::vector<TSwitch *>().swap(Switches());
}

class TSwitch final : public TDetails {
public:
    explicit TSwitch(void *hostWindow)
        : TDetails(hostWindow, "Switch"), manualOverride(hostWindow, 50), face_(hostWindow, 8, 32, [this](bool down) {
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

    ~TSwitch() override
    {
        auto &all = Switches();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    // Sets the switch; turning it on turns off every other Switch of its group
    // in the process.
    void SetOn(bool value)
    {
        if (on == value)
            return;
        if (value && group > 0)
            for (TSwitch *other : Switches())
                if (other != this && other->group == group)
                    other->SetOn(false);
        on = value;
        face_.SetDown(on);
    }

    bool Action(const gx::TActionCall &call) override
    {
        // Without the host's scene services the override marker means nothing.
        manualOverride.FollowScenes(ServicesPresent());
        FillBlock(call.block, on ? GX_VALUE_MAX : 0);
        return true;
    }

    void Show(void *parentWindow) override
    {
        settings.Show(
            parentWindow, "Switch", 8, binding,
            [this](const TKeyBinding &b) {
                binding = b;
                face_.SetBinding(b);
            },
            [this](void *box) { AddGroupControls(this, box); });
    }

    void Hide() override { settings.Hide(); }

    // "on,group,override,,key,modifiers". The state goes first, under the group in
    // force before the call, so a switch being loaded turns no other switch off.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        SetOn(ReadFlag(NextItem(list, ',')));
        group = ReadNumber(NextItem(list, ','));
        manualOverride.Set(ReadFlag(NextItem(list, ',')));
        NextItem(list, ',');
        ReadBinding(list, binding);
        face_.SetBinding(binding);
    }

    std::string Save() override
    {
        return std::string(BoolText(on)) + "," + gx::Decimal(group) + "," + BoolText(manualOverride.On()) + ",," +
               BindingText(binding);
    }

    void OpenScene(const char *sceneText, int32_t) override
    {
        if (manualOverride.On())
            return;
        std::string list = sceneText;
        SetOn(ReadFlag(NextItem(list, ',')));
    }

    std::string SaveScene() override { return on ? "1," : ","; }

    // A fresh press with matching modifiers flips the switch; repeats and releases
    // do nothing.
    void Keyboard(int32_t virtualKey, int32_t keyData) override
    {
        if (Fires(binding, virtualKey, keyData))
            SetOn(!on);
    }

    // "1" on, "0" off; the group still holds one switch on at most.
    void RemoteCommand(const std::string &command) override { SetOn(command == "1"); }
    std::string RemoteState() override { return on ? "1" : "0"; }

private:
    gx::TManualOverride manualOverride; // scenes leave the switch alone
    gx::TKeyFace face_;
};

} // namespace

GX_MODULE(TSwitch, "ISwitch|Controls")
GX_MODULE_SCENES(TSwitch)
GX_MODULE_KEYBOARD(TSwitch)
GX_MODULE_REMOTE(TSwitch)
GX_MODULE_FINISH(FreeSwitchList)
