// TNtKbdLites: the keyboard device for the lights, here the LED class devices
// of the keyboards (<sys>/class/leds/<device>::numlock, ::capslock,
// ::scrolllock; every keyboard's lights are set alike).
#pragma once

#include <string>
#include <vector>

class TNtKbdLites {
public:
    // The light flags of the keyboard indicator request.
    static constexpr int kScrollLock = 1;
    static constexpr int kNumLock = 2;
    static constexpr int kCapsLock = 4;

    // Finds the lights in ledsFolder; fails (answers null, with the reason) when
    // there is none or none can be written.
    static TNtKbdLites *Create(const std::string &ledsFolder, std::string &problem);

    // Sets or clears one light on every keyboard; answers whether all took it.
    bool SetLight(int flag, bool on) const;

private:
    struct Light {
        int flag;
        std::string brightness; // the file written with "1" or "0"
    };
    std::vector<Light> lights_;
};
