// The joystick modules' settings panel: "<module> Settings", a label and the
// list "(none)" plus every joystick present ("ID" and the number when it has no
// name); a choice takes effect at once.
#pragma once

#include <cstdint>

namespace gx::panel {
struct TSettingsBox; // the shown panel
}
using TJoystickPanel = gx::panel::TSettingsBox;

TJoystickPanel *ShowJoystickPanel(void *parentWindow, const char *moduleName, const char *label,
                                  int32_t *deviceNumber);
void HideJoystickPanel(TJoystickPanel *&panel);
