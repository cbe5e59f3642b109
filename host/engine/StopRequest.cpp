/*
 * Keeps one process-wide flag, accessed with relaxed atomics because no other data has to become
 * visible together with it.
 */
#include "StopRequest.h"

#include <atomic>

namespace StopRequest {

namespace {
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void Request()
{
    g_requested.store(true, std::memory_order_relaxed);
}

bool Requested()
{
    return g_requested.load(std::memory_order_relaxed);
}

void Clear()
{
    g_requested.store(false, std::memory_order_relaxed);
}

} // namespace StopRequest
