// The one test clock of the module tests: every module library whose init ran
// ClockInit answers this time from ClockMs. Time moves only when a test moves it.
#pragma once

#include <cstdint>

namespace gxtest {

void SetClockMs(uint64_t ms);
void AdvanceClockMs(uint64_t ms);
uint64_t ClockNowMs();

} // namespace gxtest
