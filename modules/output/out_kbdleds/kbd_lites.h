// TNtKbdLites: the keyboard device for the lights, here the LED class devices
// of the keyboards (<sys>/class/leds/<device>::numlock, ::capslock,
// ::scrolllock; every keyboard's lights are set alike).
//
// A light normally follows its lock key through its LED trigger (for example
// [kbd-numlock] in its trigger file), and Linux drops the trigger when 0 is
// written to the brightness. So a light is switched to the trigger "none" when
// it is first driven, and Restore puts its trigger back: the light then follows
// its key again, also after the program has ended.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TNtKbdLites {
public:
    // The light flags of the keyboard indicator request.
    static constexpr int kScrollLock = 1;
    static constexpr int kNumLock = 2;
    static constexpr int kCapsLock = 4;

    // Finds the lights in ledsFolder; fails (answers null, with the reason) when
    // there is none or none can be written. Reads each light's trigger and
    // whether it is lit.
    static TNtKbdLites *Create(const std::string &ledsFolder, std::string &problem);

    // Whether the light of flag is lit now (the first keyboard's), when its
    // brightness can be read.
    std::optional<bool> Lit(int flag) const;
    // Sets or clears one light on every keyboard; answers whether all took it.
    bool SetLight(int flag, bool on);
    // Each light as it was before it was driven: its trigger back, or, for a
    // light without one, its brightness as found (keyState(flag) where that
    // could not be read). A light never driven that follows a trigger is left
    // alone.
    void Restore(const std::function<bool(int flag)> &keyState);

private:
    struct Light {
        int flag = 0;
        std::string brightness; // the file written with "1" or "0"
        std::string trigger;    // its trigger file ("" when it has none)
        std::string triggerWas; // the trigger selected at Create ("" for none)
        std::optional<bool> litWas;
        bool driven = false;
    };
    std::vector<Light> lights_;
};
