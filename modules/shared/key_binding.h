// A key binding of the control inputs (Button, Switch, MultiButton): a virtual
// key with the Shift, Ctrl and Scroll Lock states it needs, its text form, and
// the test whether a key message fires it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_platform.h"

struct TKeyBinding {
    int32_t key = 0; // Windows virtual-key code; 0 = no key bound
    bool shift = false;
    bool ctrl = false;
    bool scrollLock = false; // fires only in the Scroll Lock bank
};

// "S" for Shift, "C" for Ctrl, "*" for Scroll Lock, in that order.
inline std::string ModifierText(const TKeyBinding &b)
{
    std::string text;
    if (b.shift)
        text += 'S';
    if (b.ctrl)
        text += 'C';
    if (b.scrollLock)
        text += '*';
    return text;
}

// Each letter anywhere in the field sets its flag.
inline void ReadModifiers(const std::string &field, TKeyBinding &b)
{
    b.shift = field.find('S') != std::string::npos;
    b.ctrl = field.find('C') != std::string::npos;
    b.scrollLock = field.find('*') != std::string::npos;
}

// Fields of the settings and scene texts: a number that does not parse is 0, a
// boolean is true when its field is not empty.
inline int32_t ReadNumber(const std::string &field)
{
    return gx::NumberOr(field);
}

inline bool ReadFlag(const std::string &field)
{
    return !field.empty();
}

// Reads "key,modifiers" off the list into b.
inline void ReadBinding(std::string &list, TKeyBinding &b)
{
    b.key = ReadNumber(NextItem(list, ','));
    ReadModifiers(NextItem(list, ','), b);
}

inline std::string BindingText(const TKeyBinding &b)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<int>(b.key));
    return std::string(key) + "," + ModifierText(b);
}

inline bool IsFreshPress(int32_t keyData)
{
    return (static_cast<uint32_t>(keyData) & (GX_KEYDATA_REPEAT | GX_KEYDATA_RELEASE)) == 0;
}

inline bool IsRelease(int32_t keyData)
{
    return (static_cast<uint32_t>(keyData) & GX_KEYDATA_RELEASE) != 0;
}

inline bool BoundTo(const TKeyBinding &b, int32_t virtualKey)
{
    return b.key != 0 && b.key == virtualKey;
}

// Shift, Ctrl and the Scroll Lock toggle as the binding asks, right now.
inline bool ModifiersMatch(const TKeyBinding &b)
{
    return (GxKeyIsDown(GX_VK_SHIFT) != 0) == b.shift && (GxKeyIsDown(GX_VK_CONTROL) != 0) == b.ctrl &&
           (GxKeyToggled(GX_VK_SCROLL) != 0) == b.scrollLock;
}

// A fresh press of the bound key with the modifiers the binding asks for.
inline bool Fires(const TKeyBinding &b, int32_t virtualKey, int32_t keyData)
{
    return BoundTo(b, virtualKey) && IsFreshPress(keyData) && ModifiersMatch(b);
}
