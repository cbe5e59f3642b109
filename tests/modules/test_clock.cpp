#include "test_clock.h"

namespace {
uint64_t g_now = 0;
}

// Found by ClockInit of each module library in the executable's exported symbols.
extern "C" uint64_t GlimmeraxTestClockMs(void)
{
    return g_now;
}

namespace gxtest {

void SetClockMs(uint64_t ms)
{
    g_now = ms;
}

void AdvanceClockMs(uint64_t ms)
{
    g_now += ms;
}

uint64_t ClockNowMs()
{
    return g_now;
}

} // namespace gxtest
