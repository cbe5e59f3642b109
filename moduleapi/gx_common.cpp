#include "gx_common.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {
int64_t g_frequency = 0;
using TestClock = uint64_t (*)(void);
TestClock g_testClock = nullptr;

uint64_t steadyNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace

void FillBlock(TValueBlock *block, uint16_t value)
{
    for (uint16_t &v : block->Values)
        v = value;
}

uint32_t AverageRange(const TValueBlock *block, int first, int last)
{
    if (first < 1)
        first = 1;
    if (last > GX_BLOCK_SIZE)
        last = GX_BLOCK_SIZE;
    if (first > last)
        return 0;
    uint32_t sum = 0;
    for (int i = first - 1; i < last; ++i)
        sum += block->Values[i];
    const double mean = static_cast<double>(sum) / (last - first + 1);
    return static_cast<uint32_t>(std::nearbyint(mean)); // default rounding mode: ties to even
}

bool BlockIsOn(const TValueBlock *block)
{
    return static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE)) != 0;
}

void NextItem(std::string &list, char separator, std::string &item)
{
    const std::string::size_type at = list.find(separator);
    if (at == std::string::npos) {
        item = list;
        list.clear();
    } else {
        item = list.substr(0, at);
        list.erase(0, at + 1);
    }
}

std::string NextItem(std::string &list, char separator)
{
    std::string item;
    NextItem(list, separator, item);
    return item;
}

int32_t CopyText(const std::string &text, char *buffer, int32_t maxLen)
{
    if (!buffer || maxLen < 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxLen));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

const char *BoolText(bool flag)
{
    return flag ? "1" : "";
}

void ClockInit()
{
    g_testClock = reinterpret_cast<TestClock>(dlsym(RTLD_DEFAULT, GX_TEST_CLOCK_SYMBOL));
    g_frequency = 1000000000;
}

uint64_t ClockMs()
{
    if (g_testClock)
        return g_testClock();
    if (g_frequency > 0) {
        const uint64_t counter = steadyNs();
        return static_cast<uint64_t>(std::llround(static_cast<double>(counter) / (g_frequency / 1000)));
    }
    // Tick count: milliseconds, 32 bits, zero-extended.
    return static_cast<uint32_t>(steadyNs() / 1000000u);
}

int64_t ClockFrequency()
{
    return g_frequency;
}
