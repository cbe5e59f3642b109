/*
 * Supplies the block, text, clock and error helpers behind the module interface. Block tests run
 * from BlockIsOn through AverageRange to the vector sum, so on or off depends on a rounded mean.
 * The clock keeps two file-level variables that ClockInit sets and ClockMs reads, so the time
 * source can change at that call and times taken before it should not be compared with later ones.
 * Parsing and copying report failure through their return values, and errors go to a reporter
 * found by name in the process.
 */
#include "gx_common.h"

#include <dlfcn.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <charconv>
#include <chrono>
#include <cstdio>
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
// Sum of `count` values (a multiple of 16), exact for any 16-bit value: each
// value is shifted into the signed range, pmaddwd adds neighbours into 32-bit
// lanes, and the shift is taken back off the total. Half the instructions of
// the widening loop the compiler makes of a plain sum (every block's mean is
// taken on every pass with the data-flow display on).
uint32_t sumOf16s(const uint16_t *values, int count)
{
#ifndef __SSE2__
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum;
#else
    // Flipping the top bit equals subtracting 32768, which pmaddwd needs because it reads signed
    // values: 5119 becomes -27649, and a pair adds up to -55298. The return line adds 32768 back
    // once per value.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i ones = _mm_set1_epi16(1);
    __m128i a = _mm_setzero_si128();
    __m128i b = _mm_setzero_si128();
    for (int i = 0; i < count; i += 16) {
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(values + i)), bias);
        const __m128i y = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(values + i + 8)), bias);
        a = _mm_add_epi32(a, _mm_madd_epi16(x, ones));
        b = _mm_add_epi32(b, _mm_madd_epi16(y, ones));
    }
    a = _mm_add_epi32(a, b);
    // Folds four lanes into one: the first shuffle swaps the 64-bit halves, the second swaps
    // neighbouring lanes, so the lowest lane ends up with the total.
    a = _mm_add_epi32(a, _mm_shuffle_epi32(a, 0x4e));
    a = _mm_add_epi32(a, _mm_shuffle_epi32(a, 0xb1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(a)) + 0x8000u * static_cast<uint32_t>(count);
#endif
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
    // Checked after clamping, so a range wholly outside the block, such as 1025..1030, also ends
    // here and the division below never sees a zero count.
    if (first > last)
        return 0;
    const int count = last - first + 1;
    const uint16_t *values = block->Values + (first - 1);
    // The vector sum takes whole groups of 16 and the loop adds the rest: 1000 values split into
    // 992 and 8.
    const int wide = count & ~15;
    uint32_t sum = sumOf16s(values, wide);
    for (int i = wide; i < count; ++i)
        sum += values[i];
    const double mean = static_cast<double>(sum) / count;
    // Over a full block, a sum of 512 gives 0.5 and rounds to 0, while 513 rounds to 1.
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
        // Drops the separator too, so "1||" yields "1", then an empty item, and leaves the list
        // empty.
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
    // The buffer must hold maxLen + 1 bytes, since the zero is written after the copied text.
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
        // Divides by 1000000 ticks per millisecond and rounds to nearest, so 1500000 ticks give 2;
        // the fallback below truncates to 1.
        return static_cast<uint64_t>(std::llround(static_cast<double>(counter) / (g_frequency / 1000)));
    }
    // Tick count: milliseconds, 32 bits, zero-extended.
    return static_cast<uint32_t>(steadyNs() / 1000000u);
}

int64_t ClockFrequency()
{
    return g_frequency;
}

bool ParseDecimal(const std::string &text, int32_t &value)
{
    const std::string::size_type first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string::size_type last = text.find_last_not_of(' ');
    const char *begin = text.data() + first;
    const char *end = text.data() + last + 1;
    // from_chars takes a minus but no plus, so the plus is skipped here; requiring a digit next
    // rejects "+-5".
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9')
            return false;
    }
    int32_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed, 10);
    // Rejects overflow such as 2147483648 as well as leftover characters such as "12x", before
    // value is written.
    if (ec != std::errc() || ptr != end)
        return false;
    value = parsed;
    return true;
}

void ReportError(const std::string &className, const std::string &message)
{
    using Reporter = void (*)(const char *);
    const std::string text = className + ": " + message;
    // Looked up on each call: errors are rare and the host may load us before it
    // has set its handler up.
    if (auto report = reinterpret_cast<Reporter>(dlsym(RTLD_DEFAULT, GX_REPORT_ERROR_SYMBOL)))
        report(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportConversionError(const std::string &text)
{
    ReportError("EConvertError", "'" + text + "' is not a valid integer value");
}
