#include "TProcessingClock.h"

#include <chrono>

// run starts inside this initialiser list, so thread_ must stay the last member: the mutex,
// condition variable and flags have to exist before it.
TTimerThread::TTimerThread(TProcessingClock *clock, int intervalMs)
    : clock_(clock), interval_(intervalMs < 1 ? 1 : intervalMs), thread_([this] { run(); })
{
}

TTimerThread::~TTimerThread()
{
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TTimerThread::run()
{
    std::unique_lock lock(mutex_);
    while (!terminate_) {
        // True means termination; a timeout gives false and leads on to the tick.
        if (cv_.wait_for(lock, std::chrono::milliseconds(interval_), [this] { return terminate_; }))
            break;
        tickPending_ = true;
        lock.unlock();
        QMetaObject::invokeMethod(clock_, "ServiceTick", Qt::QueuedConnection);
        lock.lock();
        cv_.wait(lock, [this] { return !tickPending_ || terminate_; });
    }
}

TProcessingClock::TProcessingClock(std::function<void()> tick, std::function<int()> interval, QObject *parent)
    : QObject(parent), tick_(std::move(tick)), interval_(std::move(interval))
{
}

TProcessingClock::~TProcessingClock()
{
    // The worker posts to this object, so it is joined while the object is still whole.
    thread_.reset();
}

void TProcessingClock::ServiceTick()
{
    TTimerThread *t = thread_.get();
    // inTick_ stops a second entry, for instance when the callback itself calls Stop.
    if (!t || inTick_)
        return;
    {
        std::lock_guard lock(t->mutex_);
        // A queued call whose tick Stop has already run finds the flag clear and does nothing.
        if (!t->tickPending_)
            return;
    }
    inTick_ = true;
    tick_(); // the tick reports its own errors; it must not throw
    inTick_ = false;
    // The tick may have stopped the clock and freed the thread.
    if (thread_.get() == t) {
        {
            std::lock_guard lock(t->mutex_);
            t->tickPending_ = false;
        }
        t->cv_.notify_all();
    }
}

void TProcessingClock::Stop()
{
    if (stopCount_ == 0 && thread_) {
        // A tick already handed over runs before the stopping operation changes
        // anything, never in parallel with it.
        ServiceTick();
        thread_.reset();
    }
    ++stopCount_;
}

void TProcessingClock::Start()
{
    if (stopCount_ < 1)
        return;
    --stopCount_;
    if (stopCount_ == 0 && !thread_ && !paused_) {
        try {
            thread_ = std::make_unique<TTimerThread>(this, interval_());
            startFailure_.clear();
        } catch (const std::exception &e) {
            // Called from the end of every edit, where nothing may throw.
            startFailure_ = std::string("cannot start the processing clock's thread: ") + e.what();
        }
    }
}

void TProcessingClock::SetPaused(bool on)
{
    if (on == paused_)
        return;
    // Changed before the call below, because Start makes no thread while paused_ is set.
    paused_ = on;
    if (on)
        Stop();
    else
        Start();
}
