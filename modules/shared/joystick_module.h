// What Joystick and MiniJoystick share: a device number (1..16 = identifier
// 0..15, 0 = none) saved as the settings text, the chooser panel, and the
// outputs: the buttons, then the axes, then (Joystick) the hat. The device is
// asked on every action call; one that does not answer sends nothing.
#pragma once

#include <string>

#include "gx_module_class.h"
#include "gx_module_support.h"
#include "joystick_panel.h"
#include "joystick_source.h"

namespace gx::joy {

class TJoystickModule : public gx::TModuleBase {
protected:
    TJoystickModule(void *hostWindow, const char *name, const char *listLabel, int buttons, int axes,
                    bool hat, const char *axisNames)
        : TModuleBase(hostWindow, name), name_(name), listLabel_(listLabel), buttons_(buttons),
          axes_(axes), outputs_(buttons + axes + (hat ? 1 : 0))
    {
        names_ = OutputNames(buttons, axisNames);
        R().HasSettings = 1;
        R().OutputCount = outputs_;
        R().OutputNames = names_;
        TJoystickSource::Library().Attach();
    }

public:
    ~TJoystickModule() override
    {
        HideJoystickPanel(panel_);
        gx::FreeText(names_);
        TJoystickSource::Library().Detach();
    }

    bool Action(const gx::TActionCall &call) override
    {
        TJoystickSource &source = TJoystickSource::Library();
        const int o = call.output;
        if (o <= lastOutput_) // a new pass: take in what the devices did
            source.Poll();
        lastOutput_ = o;
        TJoystickState state;
        if (device_ < 1 || o < 1 || o > outputs_ || !source.Query(device_ - 1, state))
            return false;
        uint16_t value = 0;
        if (o <= buttons_)
            value = (state.buttons >> (o - 1)) & 1u ? GX_VALUE_MAX : 0;
        else if (o <= buttons_ + axes_)
            value = ScaleAxis(state.axes[o - buttons_ - 1]);
        else
            value = ScalePov(state.pov);
        FillBlock(call.block, value);
        return true;
    }

    void Show(void *parentWindow) override
    {
        HideJoystickPanel(panel_);
        panel_ = ShowJoystickPanel(parentWindow, name_, listLabel_, &device_);
    }

    void Hide() override { HideJoystickPanel(panel_); }

    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t n = 0;
        device_ = ParseDecimal(NextItem(list, ','), n) ? n : 0;
    }

    std::string Save() override { return gx::Decimal(device_); }

private:
    const char *name_;
    const char *listLabel_;
    int buttons_, axes_, outputs_;
    char *names_ = nullptr;
    int32_t device_ = 0;
    int lastOutput_ = 1 << 30;
    TJoystickPanel *panel_ = nullptr;
};

} // namespace gx::joy
