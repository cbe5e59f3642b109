// The joysticks the Joystick and MiniJoystick modules read: SDL2 devices,
// identifiers 0..15 = SDL device indexes, with axes as positions 0..65535 and
// the hat in hundredths of a degree (65535 = centred). SDL runs without video;
// devices plugged in or out while the show runs are found at the next poll.
#pragma once

#include <cstdint>
#include <string>

struct _SDL_Joystick; // SDL's joystick handle

namespace gx::joy {

constexpr int kMaxJoysticks = 16;
constexpr int kAxes = 6; // X, Y, Z, R, U, V
constexpr uint32_t kCentred = 65535;

struct TJoystickState {
    uint32_t buttons = 0;         // bit i: button i + 1 pressed
    uint32_t axes[kAxes] = {};    // 0..65535; 0 for an axis the device lacks
    uint32_t pov = kCentred;      // hundredths of a degree clockwise from up
};

// The library's one view of the joysticks (SDL's joystick part is set up on
// first use).
class TJoystickSource {
public:
    static TJoystickSource &Library();

    // create and destroy: the last instance to go closes the devices and SDL's
    // joystick part.
    void Attach() { ++instances_; }
    void Detach()
    {
        if (instances_ > 0 && --instances_ == 0)
            Release();
    }

    // Takes in device changes and new positions from the system.
    void Poll();
    // Identifiers present now (SDL devices 0..15).
    int Count();
    // The product name (at most 32 characters); "" when the system has none.
    std::string Name(int id);
    // The current state of device id; false when it does not answer.
    bool Query(int id, TJoystickState &state);
private:
    void Release();
    int instances_ = 0;
    bool Ready();
    bool ready_ = false;
    bool failed_ = false;
    _SDL_Joystick *open_[kMaxJoysticks] = {}; // opened on first query
};

// "Button 1 status|" .. "Button <buttons> status|" followed by tail, in a buffer
// the module frees with gx::FreeText.
char *OutputNames(int buttons, const char *tail);

// round(p / 65535 * 5119) and the hat rule (above 35900, including the
// centred 65535: 5119, else round(h / 35900 * 5119)); ties to even.
uint16_t ScaleAxis(uint32_t position);
uint16_t ScalePov(uint32_t hundredthsOfDegree);

} // namespace gx::joy
