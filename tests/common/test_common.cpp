/*
 * Unit tests for the shared helpers that average value blocks, split lists, copy text, parse
 * decimals, read the clock and report errors. The two extern "C" functions are the program side of
 * these helpers: one records error texts, the other returns a time set by the test. Both use
 * file-level variables that outlive a single test, so a test sets or clears its variable before
 * reading it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "gx_common.h"

namespace {
uint64_t g_fakeNow = 0;
std::vector<std::string> g_reported;
}
extern "C" void GlimmeraxReportError(const char *text)
{
    g_reported.emplace_back(text);
}
extern "C" uint64_t GlimmeraxTestClockMs(void)
{
    return g_fakeNow;
}

TEST(CommonUnit, AverageRangeRoundsHalfToEven)
{
    // With 512 ones the mean of 1024 values is exactly 0.5, which goes to the even 0; 513 ones
    // give just over 0.5 and round up to 1.
    struct Case {
        int ones;
        uint32_t expected;
    } cases[] = {{0, 0}, {511, 0}, {512, 0}, {513, 1}, {1024, 1}};
    for (const Case &c : cases) {
        TValueBlock b;
        FillBlock(&b, 0);
        for (int i = 0; i < c.ones; ++i)
            b.Values[i] = 1;
        EXPECT_EQ(AverageRange(&b, 1, 1024), c.expected) << c.ones << " ones";
        EXPECT_EQ(BlockIsOn(&b), c.expected != 0);
    }
    TValueBlock b;
    FillBlock(&b, 0);
    b.Values[0] = 1;
    b.Values[1] = 2; // 1.5 rounds to 2, 2.5 rounds to 2
    EXPECT_EQ(AverageRange(&b, 1, 2), 2u);
    b.Values[0] = 3;
    // (3 + 2) / 2 is 2.5, so the tie goes down here, while 1.5 above went up.
    EXPECT_EQ(AverageRange(&b, 1, 2), 2u);
    b.Values[2] = 77;
    // Ranges are one-based and inclusive: 3..3 reads just Values[2].
    EXPECT_EQ(AverageRange(&b, 3, 3), 77u);
    FillBlock(&b, 5119);
    EXPECT_EQ(AverageRange(&b, 1, 1024), 5119u);
    EXPECT_EQ(AverageRange(&b, 5, 4), 0u); // inverted range: no division by zero
}

// The sum is taken 16 values at a time: every 16-bit value counts exactly, and
// ranges that start or end between two steps lose no value.
TEST(CommonUnit, AverageRangeIsExactForAnyValueAndRange)
{
    TValueBlock b;
    FillBlock(&b, 65535);
    EXPECT_EQ(AverageRange(&b, 1, 1024), 65535u);
    // The odd multiplier modulo 65536 gives each index its own value, so a skipped or doubled
    // value shifts the sum.
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = static_cast<uint16_t>((i * 40503u) % 65536u);
    // Lengths 15, 16 and 17 lie around one step of 16, and -5..2000 must be clamped to 1..1024.
    const std::pair<int, int> ranges[] = {{1, 1024}, {1, 15}, {1, 16}, {1, 17}, {2, 1024}, {3, 1000}, {17, 47},
                                          {1009, 1024}, {-5, 2000}};
    for (const auto &[first, last] : ranges) {
        uint64_t sum = 0;
        const int from = std::max(first, 1), to = std::min(last, 1024);
        for (int i = from; i <= to; ++i)
            sum += b.Values[i - 1];
        const double mean = static_cast<double>(sum) / (to - from + 1);
        // nearbyint follows the current rounding mode, by default half to even, the same rule the
        // first test expects.
        EXPECT_EQ(AverageRange(&b, first, last), static_cast<uint32_t>(std::nearbyint(mean)))
            << first << ".." << last;
    }
}

TEST(CommonUnit, NextItemWalksAListAndPastItsEnd)
{
    std::string list = "first,second";
    EXPECT_EQ(NextItem(list, ','), "first");
    EXPECT_EQ(list, "second");
    EXPECT_EQ(NextItem(list, ','), "second");
    EXPECT_EQ(list, "");
    EXPECT_EQ(NextItem(list, ','), "");
    // The rest shrinks from "a||" to "|" to "". An exhausted list and an empty item both return
    // "", so the result alone does not tell them apart.
    std::string empties = "|a||";
    EXPECT_EQ(NextItem(empties, '|'), "");
    EXPECT_EQ(NextItem(empties, '|'), "a");
    EXPECT_EQ(NextItem(empties, '|'), "");
    EXPECT_EQ(empties, "");
}

TEST(CommonUnit, CopyTextLimitsAndTerminates)
{
    const std::string big(70000, 'x');
    std::vector<char> buf(65536, '?');
    // The limit excludes the terminator: 65535 characters plus '\0' need the full 65536 bytes.
    EXPECT_EQ(CopyText(big, buf.data(), 65535), 65535);
    EXPECT_EQ(buf[65535], '\0');
    EXPECT_EQ(CopyText("abc", buf.data(), 65535), 3);
    EXPECT_STREQ(buf.data(), "abc");
    // Even with limit 0 the terminator is written, which clears the "abc" left by the previous
    // call.
    EXPECT_EQ(CopyText("abc", buf.data(), 0), 0);
    EXPECT_STREQ(buf.data(), "");
    EXPECT_STREQ(BoolText(true), "1");
    EXPECT_STREQ(BoolText(false), "");
}

TEST(CommonUnit, ClockFollowsTheTestClockAfterInit)
{
    g_fakeNow = 123456;
    ClockInit();
    EXPECT_EQ(ClockFrequency(), 1000000000);
    EXPECT_EQ(ClockMs(), 123456u);
    g_fakeNow += 40;
    EXPECT_EQ(ClockMs(), 123496u);
}

TEST(CommonUnit, ParseDecimalTakesOnlyWholeNumbers)
{
    struct Case {
        const char *text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"42", true, 42},       {" -7 ", true, -7},     {"+5", true, 5},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"", false, 0},
        {"  ", false, 0},       {"12a", false, 0},      {"1 2", false, 0},
        {"+", false, 0},        {"+-1", false, 0},      {"0x10", false, 0},
    };
    for (const Case &c : cases) {
        // The marker -99 shows that a failed parse leaves the output variable untouched.
        int32_t value = -99;
        EXPECT_EQ(ParseDecimal(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}

TEST(CommonUnit, ReportErrorReachesTheProgramsHandler)
{
    g_reported.clear();
    ReportConversionError("abc");
    ReportError("EGlimmerax", "plain");
    ASSERT_EQ(g_reported.size(), 2u);
    EXPECT_EQ(g_reported[0], "EConvertError: 'abc' is not a valid integer value");
    EXPECT_EQ(g_reported[1], "EGlimmerax: plain");
}
