// Out of memory at start: the clock's thread cannot be made. The clock says
// why and stays stopped (the program then ends with status 1), and nothing
// escapes from Start, which the end of every edit calls.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/TProcessingClock.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Bytes of address space the process uses now.
long long mappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

} // namespace

TEST(ClockStart, WithoutRoomForItsThreadTheClockSaysWhyAndStaysStopped)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not live under an address-space limit";
    TProcessingClock clock([] {}, [] { return 10; });
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // What is mapped now and 1 MB more: no room for a thread's stack.
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(mappedBytes() + (1 << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    bool threw = false;
    try {
        clock.Start();
    } catch (...) {
        threw = true;
    }
    setrlimit(RLIMIT_AS, &old);
    EXPECT_FALSE(threw);
    EXPECT_FALSE(clock.Running());
    EXPECT_NE(clock.StartFailure().find("cannot start the processing clock's thread"), std::string::npos)
        << clock.StartFailure();

    clock.Stop();
    clock.Start();
    EXPECT_TRUE(clock.Running()) << "with room again the clock starts";
    EXPECT_TRUE(clock.StartFailure().empty());
    clock.Stop();
}
