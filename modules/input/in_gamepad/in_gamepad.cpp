// Joystick: a game controller as 32 buttons, six axes and the point-of-view hat.
#include "joystick_module.h"

namespace {

class TJoystick : public gx::joy::TJoystickModule {
public:
    explicit TJoystick(void *hostWindow)
        : TJoystickModule(hostWindow, "Joystick", "Joystick:", 32, gx::joy::kAxes, true,
                          "X axis value|Y axis value|Z axis value|R axis value|U axis value|V axis value|"
                          "POV control value")
    {
    }
};

} // namespace

GX_MODULE(TJoystick, "IJoystick|Hardware")
