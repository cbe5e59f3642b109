#include "TLuaLimits.h"

#include <cstdlib>
#include <ctime>

#include "LuaLibrary.h"
#include "engine/StopRequest.h"

int64_t LuaClockNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void TLuaLimits::Begin(int64_t timeLimitNs, size_t memoryLimit, long long instructionBudget)
{
    memoryLimit_ = memoryLimit;
    deadline_ = LuaClockNs() + timeLimitNs;
    hookCallsLeft_ = (instructionBudget + HookInterval - 1) / HookInterval;
    allocations_ = 0;
    overrun_ = Overrun::None;
    running_ = true;
}

void TLuaLimits::End()
{
    running_ = false;
}

bool TLuaLimits::pastDeadline()
{
    if (overrun_ == Overrun::Time || LuaClockNs() > deadline_) {
        overrun_ = Overrun::Time;
        return true;
    }
    return false;
}

// Once a run is over its limit every growth fails, so the run unwinds quickly.
// The clock is read for large blocks and every 64th small one: string work that
// is one instruction but megabytes of copying is caught here, not in the hook.
bool TLuaLimits::refuseGrowth(size_t oldSize, size_t newSize)
{
    if (!running_ || newSize <= oldSize)
        return false;
    if (overrun_ == Overrun::Memory || used_ - oldSize + newSize > memoryLimit_) {
        overrun_ = Overrun::Memory;
        return true;
    }
    if (newSize - oldSize >= 16384 || (++allocations_ & 63) == 0)
        return pastDeadline();
    return overrun_ == Overrun::Time;
}

void *TLuaLimits::Allocate(void *ud, void *ptr, size_t osize, size_t nsize)
{
    auto &self = *static_cast<TLuaLimits *>(ud);
    const size_t oldSize = ptr ? osize : 0; // without a block osize is the kind of object
    if (nsize == 0) {
        std::free(ptr);
        self.used_ -= oldSize;
        return nullptr;
    }
    if (self.refuseGrowth(oldSize, nsize))
        return nullptr; // Lua raises its memory error
    void *block = std::realloc(ptr, nsize);
    if (block)
        self.used_ = self.used_ - oldSize + nsize;
    return block;
}

void TLuaLimits::Hook(lua_State *L, lua_Debug *)
{
    const TLuaApi &api = *LuaLibrary::Api();
    void *ud = nullptr;
    api.getallocf(L, &ud);
    auto &self = *static_cast<TLuaLimits *>(ud);
    if (!self.running_)
        return;
    if (--self.hookCallsLeft_ <= 0) {
        self.overrun_ = Overrun::Time;
        api.error(L, "the script ran longer than its instruction budget");
    }
    if (self.pastDeadline())
        api.error(L, "the script ran longer than its time limit");
    if (StopRequest::Requested())
        api.error(L, "the program is ending");
}
