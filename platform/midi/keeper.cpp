#include "keeper.h"

#include <chrono>

namespace gx::midi {

TKeeper::TKeeper(std::function<void()> look, std::function<void()> work)
    : look_(std::move(look)), work_(std::move(work))
{
    thread_ = std::thread([this] { Run(); });
}

TKeeper::~TKeeper()
{
    Stop();
}

void TKeeper::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TKeeper::Look(uint64_t nowMs)
{
    if (anyLook_ && nowMs - lastLookMs_ < kLookIntervalMs)
        return;
    anyLook_ = true;
    lastLookMs_ = nowMs;
    lookWanted_.store(true, std::memory_order_release);
    wake_.notify_one();
}

void TKeeper::Wake()
{
    workWanted_.store(true, std::memory_order_release);
    wake_.notify_one();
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
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The flags are set without the mutex, so a wake can slip past the
        // wait: the short time-out bounds how late it is then served.
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] {
            return stopping_ || lookWanted_.load(std::memory_order_acquire) ||
                   workWanted_.load(std::memory_order_acquire);
        });
        if (stopping_)
            break;
        lock.unlock();
        if (lookWanted_.exchange(false, std::memory_order_acq_rel))
            look_();
        workWanted_.store(false, std::memory_order_release);
        work_();
        lock.lock();
    }
}

} // namespace gx::midi
