// What one script run may take: each module's Lua state gets its own allocator
// (a memory cap) and a count hook (an instruction budget and a wall-clock
// deadline). The budget alone is not enough: concatenating or comparing a large
// string is one instruction, and recursion to a stack overflow is slow too.
// Both limits apply only while a run is under way, so the host's own calls on
// the state between runs never fail.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

class TLuaLimits {
public:
    // Why the last run ended early.
    enum class Overrun { None, Time, Memory };

    // Lua's allocator (lua_Alloc); ud is the TLuaLimits of the state.
    static void *Allocate(void *ud, void *ptr, size_t osize, size_t nsize);
    // The count hook, installed with HookInterval.
    static void Hook(lua_State *L, lua_Debug *);
    static constexpr int HookInterval = 100;

    // Arms the limits for one run; End disarms them.
    void Begin(int64_t timeLimitNs, size_t memoryLimit, long long instructionBudget);
    void End();
    Overrun LastOverrun() const { return overrun_; }
    size_t Used() const { return used_; }

private:
    bool pastDeadline();
    bool refuseGrowth(size_t oldSize, size_t newSize);

    size_t used_ = 0;
    size_t memoryLimit_ = 0;
    int64_t deadline_ = 0;
    long long hookCallsLeft_ = 0;
    unsigned allocations_ = 0;
    bool running_ = false;
    Overrun overrun_ = Overrun::None;
};

// The monotonic clock in nanoseconds.
int64_t LuaClockNs();
