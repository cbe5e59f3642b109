/*
 * One worker thread sleeps on a wake counter; callers set their flag first, then bump the counter,
 * and a round does any requested look before the work.
 */
#include "keeper.h"

namespace gx::midi {

TKeeper::TKeeper(std::function<void()> look, std::function<void()> work, std::function<void()> finish)
    : look_(std::move(look)), work_(std::move(work)), finish_(std::move(finish))
{
    thread_ = std::thread([this] { Run(); });
}

TKeeper::~TKeeper()
{
    Stop();
}

void TKeeper::Stop()
{
    stopping_.store(true);
    wakes_.fetch_add(1, std::memory_order_release);
    wakes_.notify_all();
    // A second Stop, such as the destructor's after a subclass's, finds nothing to join.
    if (thread_.joinable())
        thread_.join();
}

void TKeeper::Look(uint64_t nowMs)
{
    // An earlier nowMs wraps to a huge unsigned difference, so the look goes ahead.
    if (anyLook_ && nowMs - lastLookMs_ < kLookIntervalMs)
        return;
    anyLook_ = true;
    lastLookMs_ = nowMs;
    lookWanted_.store(true, std::memory_order_release);
    Wake();
}

void TKeeper::Wake()
{
    wakes_.fetch_add(1, std::memory_order_release);
    wakes_.notify_one();
}

void TKeeper::SetOpenNames(std::string names)
{
    std::lock_guard<std::mutex> lock(namesMutex_);
    openNames_ = std::move(names);
}

std::string TKeeper::OpenNames() const
{
    std::lock_guard<std::mutex> lock(namesMutex_);
    return openNames_;
}

void TKeeper::Run()
{
    while (!stopping_.load()) {
        // Read before the flag and the work: if seen is 5 and a wake during work_ makes it 6, the
        // wait returns at once.
        const uint32_t seen = wakes_.load(std::memory_order_acquire);
        if (lookWanted_.exchange(false, std::memory_order_acq_rel))
            look_();
        work_();
        wakes_.wait(seen, std::memory_order_acquire); // at once when a wake came meanwhile
    }
    finish_();
}

} // namespace gx::midi
