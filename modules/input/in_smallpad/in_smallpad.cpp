// MiniJoystick: a game controller through the simple query: four buttons and
// the X, Y and Z axes.
#include "joystick_module.h"

namespace {

class TMiniJoystick : public gx::joy::TJoystickModule {
public:
    explicit TMiniJoystick(void *hostWindow)
        : TJoystickModule(hostWindow, "MiniJoystick", "Joystick ID:", 4, 3, false,
                          "X axis value|Y axis value|Z axis value")
    {
    }
};

} // namespace

GX_MODULE(TMiniJoystick, "IMiniJoystick|Hardware")
