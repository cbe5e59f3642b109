// Held keys and lock toggles, as the host saw them. Main thread only.
#include <array>

#include "gx_platform.h"

namespace {
// Indexed by virtual-key code. Slot 0 stays false because GxKeyEvent refuses code 0.
std::array<bool, 256> g_down{};
bool g_scroll = false;
bool g_num = false;
bool g_caps = false;

// Null means that the key is not a lock key, so callers test the pointer first.
bool *ToggleOf(int32_t vk)
{
    switch (vk) {
    case GX_VK_SCROLL:
        return &g_scroll;
    case GX_VK_NUMLOCK:
        return &g_num;
    case GX_VK_CAPITAL:
        return &g_caps;
    default:
        return nullptr;
    }
}
} // namespace

extern "C" {

void GxKeyEvent(int32_t virtualKey, TGxBool released, TGxBool autoRepeat)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    // Reads the held state before it is updated below, so a second press without a release does
    // not flip the lock back.
    if (!released && !autoRepeat && !g_down[virtualKey])
        if (bool *toggle = ToggleOf(virtualKey))
            *toggle = !*toggle;
    g_down[virtualKey] = !released;
}

TGxBool GxKeyIsDown(int32_t virtualKey)
{
    return virtualKey > 0 && virtualKey <= 255 && g_down[virtualKey];
}

TGxBool GxKeyToggled(int32_t virtualKey)
{
    const bool *toggle = ToggleOf(virtualKey);
    return toggle && *toggle;
}

void GxSetKeyToggled(int32_t virtualKey, TGxBool on)
{
    if (bool *toggle = ToggleOf(virtualKey))
        *toggle = on != 0;
}

// Leaves the lock toggles alone, since they outlast the key press.
void GxKeyReleaseAll(void)
{
    g_down.fill(false);
}

} // extern "C"
