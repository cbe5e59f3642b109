/*
 * The platform library: what the host and the module libraries share of the
 * machine beyond the module interface. One copy per process (a shared library),
 * so the key state the host records is the state every module reads.
 */
#ifndef GX_PLATFORM_H
#define GX_PLATFORM_H

#include <stdint.h>

#include "glimmerax_module.h"

#if defined(__GNUC__)
#define GX_PLATFORM_API __attribute__((visibility("default")))
#else
#define GX_PLATFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Windows virtual-key codes the system stores in desktop files. */
enum {
    GX_VK_BACK = 8, GX_VK_TAB = 9, GX_VK_RETURN = 13, GX_VK_SHIFT = 16, GX_VK_CONTROL = 17,
    GX_VK_MENU = 18, GX_VK_PAUSE = 19, GX_VK_CAPITAL = 20, GX_VK_ESCAPE = 27, GX_VK_SPACE = 32,
    GX_VK_PRIOR = 33, GX_VK_NEXT = 34, GX_VK_END = 35, GX_VK_HOME = 36, GX_VK_LEFT = 37,
    GX_VK_UP = 38, GX_VK_RIGHT = 39, GX_VK_DOWN = 40, GX_VK_SNAPSHOT = 44, GX_VK_INSERT = 45,
    GX_VK_DELETE = 46, GX_VK_LWIN = 91, GX_VK_RWIN = 92, GX_VK_APPS = 93, GX_VK_NUMPAD0 = 96,
    GX_VK_MULTIPLY = 106, GX_VK_ADD = 107, GX_VK_SEPARATOR = 108, GX_VK_SUBTRACT = 109,
    GX_VK_DECIMAL = 110, GX_VK_DIVIDE = 111, GX_VK_F1 = 112, GX_VK_F24 = 135,
    GX_VK_NUMLOCK = 144, GX_VK_SCROLL = 145
};

/* keyData bits of the keyboard export. */
#define GX_KEYDATA_REPEAT 0x40000000u
#define GX_KEYDATA_RELEASE 0x80000000u

/*
 * The host reports every key press and release it sees (fresh or repeated).
 * A fresh press of Scroll Lock, Num Lock or Caps Lock flips its toggle state.
 */
GX_PLATFORM_API void GxKeyEvent(int32_t virtualKey, TGxBool released, TGxBool autoRepeat);
/* Whether the key is held down now (Shift 16, Ctrl 17, ...). */
GX_PLATFORM_API TGxBool GxKeyIsDown(int32_t virtualKey);
/* Toggle state of Scroll Lock (145), Num Lock (144), Caps Lock (20). */
GX_PLATFORM_API TGxBool GxKeyToggled(int32_t virtualKey);
GX_PLATFORM_API void GxSetKeyToggled(int32_t virtualKey, TGxBool on);
/* Forgets every held key (focus lost: releases never arrive). */
GX_PLATFORM_API void GxKeyReleaseAll(void);

/* The unshifted character of a key on a US keyboard, upper-case for letters; 0 when none. */
GX_PLATFORM_API int32_t GxVirtualKeyToChar(int32_t virtualKey);
/* The name of a key as the key-capture edit shows it ("" for keys that cannot be
 * bound); written with a zero into buffer, answers its length. */
GX_PLATFORM_API int32_t GxKeyName(int32_t virtualKey, char *buffer, int32_t maxLen);

/*
 * Translates a key of the windowing toolkit (Qt::Key value, keypad flag, and the
 * X11/evdev scan code when known, else 0) into a virtual-key code; 0 when the
 * key has none.
 */
GX_PLATFORM_API int32_t GxVirtualKeyFromQt(int32_t qtKey, TGxBool keypad, uint32_t nativeScanCode);

#ifdef __cplusplus
}
#endif

#endif
