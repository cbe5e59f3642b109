// Button: a momentary push button, pressed with the mouse or a bound key; it
// sends on while held.
#include <string>

#include "gx_common.h"
#include "gx_module_class.h"
#include "key_controls.h"

namespace {

class TButton : public gx::TModuleBase {
public:
    explicit TButton(void *hostWindow)
        : TModuleBase(hostWindow, "Button"), face_(hostWindow, 8, 32, [this](bool down) { SetPressed(down); })
    {
        R().HasSettings = 1;
        R().Width = 56;
        R().OutputCount = 1;
        R().OutputNames = "Button status";
    }

    bool Action(const gx::TActionCall &call) override
    {
        FillBlock(call.block, pressed_ ? GX_VALUE_MAX : 0);
        return true;
    }

    void Show(void *parentWindow) override
    {
        settings_.Show(parentWindow, "Button", 8, binding_, [this](const TKeyBinding &b) {
            binding_ = b;
            face_.SetBinding(b);
        });
    }

    void Hide() override { settings_.Hide(); }

    // ",key,modifiers": the first field is always empty.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        NextItem(list, ',');
        ReadBinding(list, binding_);
        face_.SetBinding(binding_);
    }

    std::string Save() override { return std::string(",").append(BindingText(binding_)); }

    // Pressed by a fresh press with matching modifiers; released by any release
    // of the key, whatever the modifiers are by then.
    void Keyboard(int32_t virtualKey, int32_t keyData) override
    {
        if (Fires(binding_, virtualKey, keyData))
            SetPressed(true);
        else if (BoundTo(binding_, virtualKey) && IsRelease(keyData))
            SetPressed(false);
    }

    // "1" pressed, "0" released.
    void RemoteCommand(const std::string &command) override { SetPressed(command == "1"); }
    std::string RemoteState() override { return pressed_ ? "1" : "0"; }

private:
    void SetPressed(bool pressed)
    {
        if (pressed_ == pressed)
            return;
        pressed_ = pressed;
        face_.SetDown(pressed);
    }

    bool pressed_ = false;
    TKeyBinding binding_;
    gx::TKeyFace face_;
    gx::TTriggerSettings settings_;
};

} // namespace

GX_MODULE(TButton, "IButton|Controls")
GX_MODULE_KEYBOARD(TButton)
GX_MODULE_REMOTE(TButton)
