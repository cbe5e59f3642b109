// SerialMouse: the state shared by the exports, the serial port and the panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gx_module_class.h"
#include "mouse_port.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while shown
}
using TMousePanel = gx::panel::TSettingsBox;

class TSerialMouse : public gx::TModuleBase {
public:
    explicit TSerialMouse(void *hostWindow);
    ~TSerialMouse() override;

    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;

    // After open and after a choice in the list: closes the port for 0, else
    // opens COM portNumber afresh.
    void OpenPort();
    // Decodes bytes that arrived on the port.
    void Receive(const std::string &bytes);

    int32_t portNumber = 0; // COM1..COM16, 0 = none
    int32_t multiplier = 1; // 1..4096

private:
    void Decode(uint8_t byte);

    uint16_t x_ = 0, y_ = 0;
    bool left_ = false, right_ = false, third_ = false;
    uint8_t packet_[4] = {};
    int counter_ = 0;
    uint64_t openedAt_ = 0; // ClockMs when the port was opened
    std::unique_ptr<TMousePort> port_;
    TMousePanel *panel_ = nullptr;
};

// The panel (commouse_panel.cpp): the COM port list and the multiplier.
TMousePanel *ShowMousePanel(TSerialMouse *mouse, void *parentWindow);
void HideMousePanel(TMousePanel *&panel);
