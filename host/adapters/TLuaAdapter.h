// Lua script modules: a process module written as a Lua script. One Lua state
// per module with no standard libraries; the script runs for every computed
// output with the globals bridge, channel, connected and the function dooutput.
#pragma once

#include "engine/TModuleRegistry.h"

class TLuaAdapter : public TModuleAdapter {
public:
    // Throws EGlimmerax when the Lua library cannot be used.
    TModuleRecord *Create(TModule &module, const TExternal &entry, TModuleOps &ops) override;

    // Each run of a script may execute this many Lua instructions and take so
    // long; a run that needs more is stopped as failed, so an endless loop or
    // heavy string work cannot freeze the show. A script that runs out of time
    // SuspendAfter times in a row is suspended (its outputs hold their value)
    // until its file changes. A run that needs more memory than its state may
    // have fails, and the script starts over in a new state.
    static constexpr int InstructionBudget = 1000000;
    static constexpr int DefaultTimeLimitMs = 5;
    static constexpr int DefaultMemoryLimitMiB = 64;
    static constexpr int SuspendAfter = 3;
    static void SetLimits(int timeLimitMs, int memoryLimitMiB);
    // The compiled script is kept and compiled again only when the file's size
    // or time changes. Off: compiled from disk for every run (benchmarks).
    static void SetChunkCache(bool on);
};
