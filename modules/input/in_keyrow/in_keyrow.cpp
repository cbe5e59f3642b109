// MultiButton: a row of eight buttons that act as push buttons or as switches,
// optionally mutually exclusive within the module. Takes part in scenes.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "keyrow.h"
#include "manual_override.h"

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

namespace {

class TMultiButton final : public TDetails {
public:
    explicit TMultiButton(void *hostWindow) : TDetails(hostWindow, "MultiButton"), manualOverride(hostWindow, 74)
    {
        R().HasSettings = 1;
        R().MinHeight = 80;
        R().OutputsTop = 56;
        R().OutputCount = kButtons;
        SetOutputNames(gx::NumberedText("Button ", 1, kButtons, " status"));
        BuildKeyrowFace(this, hostWindow);
    }

    ~TMultiButton() override { FreeKeyrowFace(this); }

    bool Action(const gx::TActionCall &call) override
    {
        const bool lit = call.output >= 1 && call.output <= kButtons && on[call.output - 1];
        FillBlock(call.block, lit ? GX_VALUE_MAX : 0);
        return true;
    }

    void Show(void *parentWindow) override { ShowKeyrowSettings(this, parentWindow); }

    void Hide() override { settings.Hide(); }

    // "switches,exclusive,on1,...,on8,key1,mods1,...,key8,mods8,". The states go
    // through SetButton, so an exclusive row keeps only its last "on" button.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        switches = ReadFlag(NextItem(list, ','));
        exclusive = ReadFlag(NextItem(list, ','));
        for (int k = 0; k < kButtons; ++k)
            SetButton(this, k, ReadFlag(NextItem(list, ',')));
        for (int k = 0; k < kButtons; ++k) {
            ReadBinding(list, bindings[k]);
            ShowKeyrowBinding(this, k);
        }
    }

    std::string Save() override
    {
        std::string text = std::string(BoolText(switches)) + "," + BoolText(exclusive) + ",";
        for (int k = 0; k < kButtons; ++k)
            text += std::string(BoolText(on[k])) + ",";
        for (int k = 0; k < kButtons; ++k)
            text += BindingText(bindings[k]) + ",";
        return text;
    }

    void OpenScene(const char *sceneText, int32_t) override
    {
        if (manualOverride.On())
            return;
        std::string list = sceneText;
        for (int k = 0; k < kButtons; ++k)
            SetButton(this, k, ReadFlag(NextItem(list, ',')));
    }

    // "on1,...,on8," and one more ",".
    std::string SaveScene() override
    {
        std::string text;
        for (int k = 0; k < kButtons; ++k)
            text += std::string(BoolText(on[k])) + ",";
        return text + ",";
    }

    // Every button bound to the key answers: a fresh press with matching modifiers
    // presses (or toggles) it; any release lets a push button go.
    void Keyboard(int32_t virtualKey, int32_t keyData) override
    {
        for (int k = 0; k < kButtons; ++k) {
            const TKeyBinding &b = bindings[k];
            if (Fires(b, virtualKey, keyData))
                PressButton(this, k);
            else if (BoundTo(b, virtualKey) && IsRelease(keyData) && !switches)
                SetButton(this, k, false);
        }
    }

    // "k,1" button k (0 to 7) pressed, "k,0" released, as a mouse does on the
    // panel; the state: eight "1"/"0".
    void RemoteCommand(const std::string &command) override
    {
        std::string list = command;
        int32_t k = -1;
        if (!ParseDecimal(NextItem(list, ','), k) || k < 0 || k >= kButtons)
            return;
        if (list == "1")
            PressButton(this, k);
        else if (list == "0" && !switches)
            SetButton(this, k, false);
    }
    std::string RemoteState() override
    {
        std::string text;
        for (int k = 0; k < kButtons; ++k)
            text += on[k] ? '1' : '0';
        return text;
    }

private:
    gx::TManualOverride manualOverride; // scenes leave the module alone
};

} // namespace

GX_MODULE(TMultiButton, "IMultiButton|Controls")
GX_MODULE_SCENES(TMultiButton)
GX_MODULE_KEYBOARD(TMultiButton)
GX_MODULE_REMOTE(TMultiButton)
