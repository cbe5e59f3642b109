/*
 * Reads joysticks through SDL by polling and scales their positions to 0..5119. One shared source
 * starts SDL's joystick subsystem on first use; Poll() refreshes the positions and Query() copies
 * them out, so a query is as fresh as the last poll. Opened devices stay in open_ between queries,
 * until they are found gone or replaced, or Release() closes them.
 */
#include "joystick_source.h"

#include <SDL.h>

#include "gx_module_support.h"

namespace gx::joy {

namespace {

// round(numerator / denominator), ties to even.
uint16_t RoundedRatio(uint64_t numerator, uint64_t denominator)
{
    uint64_t q = numerator / denominator;
    const uint64_t twiceRest = 2 * (numerator % denominator);
    // 5 / 2 leaves a tie on the even 2 and stays 2; 7 / 2 leaves one on the odd 3 and becomes 4.
    if (twiceRest > denominator || (twiceRest == denominator && (q & 1u)))
        ++q;
    return static_cast<uint16_t>(q);
}

uint32_t HatDirection(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kCentred;
    }
}

} // namespace

// The caller owns the returned text and frees it with gx::FreeText.
char *OutputNames(int buttons, const char *tail)
{
    char *numbered = gx::NumberedNames("Button ", 1, buttons, " status");
    char *all = gx::JoinNames(numbered, tail);
    gx::FreeText(numbered);
    return all;
}

uint16_t ScaleAxis(uint32_t position)
{
    // A centred stick at 32768 gives 2559.54, rounded to 2560.
    return RoundedRatio(static_cast<uint64_t>(position > 65535 ? 65535 : position) * 5119, 65535);
}

uint16_t ScalePov(uint32_t hundredthsOfDegree)
{
    // Anything above 35900 reads as full scale. Below that, 9000 (right) gives 1283.
    if (hundredthsOfDegree > 35900)
        return 5119;
    return RoundedRatio(static_cast<uint64_t>(hundredthsOfDegree) * 5119, 35900);
}

TJoystickSource &TJoystickSource::Library()
{
    static TJoystickSource source;
    return source;
}

bool TJoystickSource::Ready()
{
    // A failed start is remembered and not tried again; after Release() the next call starts SDL
    // anew.
    if (ready_ || failed_)
        return ready_;
    // No SDL window ever has the focus here; Ctrl+C and SIGTERM stay the host's.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        failed_ = true;
        return false;
    }
    // Nobody reads SDL's event queue: positions and devices are polled.
    SDL_JoystickEventState(SDL_IGNORE);
    ready_ = true;
    return true;
}

void TJoystickSource::Poll()
{
    if (Ready())
        SDL_JoystickUpdate();
}

int TJoystickSource::Count()
{
    if (!Ready())
        return 0;
    const int n = SDL_NumJoysticks();
    return n < 0 ? 0 : (n > kMaxJoysticks ? kMaxJoysticks : n);
}

std::string TJoystickSource::Name(int id)
{
    if (id < 0 || id >= Count())
        return {};
    const char *name = SDL_JoystickNameForIndex(id);
    return name ? std::string(name).substr(0, 32) : std::string();
}

bool TJoystickSource::Query(int id, TJoystickState &state)
{
    if (id < 0 || id >= kMaxJoysticks || !Ready())
        return false;
    SDL_Joystick *&open = open_[id];
    // The device at this index may have gone or been replaced by another.
    const bool present = id < Count();
    // SDL's indexes shift when a device is unplugged, while instance IDs stay with their device.
    // If the joystick at index 0 leaves and the one at index 1 moves down, the handle in open_[0]
    // no longer matches and is closed, then the newcomer is opened.
    if (open && (!present || !SDL_JoystickGetAttached(open) ||
                 SDL_JoystickInstanceID(open) != SDL_JoystickGetDeviceInstanceID(id))) {
        SDL_JoystickClose(open);
        open = nullptr;
    }
    if (!present)
        return false;
    if (!open && !(open = SDL_JoystickOpen(id)))
        return false;

    // Axes or a hat that the device lacks keep the defaults of a fresh TJoystickState.
    state = TJoystickState{};
    const int buttons = SDL_JoystickNumButtons(open);
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(open, b))
            state.buttons |= 1u << b;
    const int axes = SDL_JoystickNumAxes(open);
    // Moves SDL's signed range -32768..32767 to 0..65535, the range ScaleAxis() takes.
    for (int a = 0; a < axes && a < kAxes; ++a)
        state.axes[a] = static_cast<uint32_t>(SDL_JoystickGetAxis(open, a) + 32768);
    if (SDL_JoystickNumHats(open) > 0)
        state.pov = HatDirection(SDL_JoystickGetHat(open, 0));
    return true;
}

void TJoystickSource::Release()
{
    if (!ready_)
        return;
    // Handles are closed and cleared before the subsystem quits, so a later Query() opens its
    // device afresh.
    for (SDL_Joystick *&joystick : open_) {
        if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ready_ = false;
}

} // namespace gx::joy
