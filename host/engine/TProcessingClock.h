// The processing clock. A thread (TTimerThread) sleeps the interval, hands a
// tick to the main thread and waits until it has run, so ticks never overlap
// and never queue up. Every edit stops the clock and starts it again; stops nest.
#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TProcessingClock;

class TTimerThread {
public:
    TTimerThread(TProcessingClock *clock, int intervalMs);
    ~TTimerThread(); // asks to terminate and joins
    int Interval() const { return interval_; }

private:
    friend class TProcessingClock;
    void run();

    TProcessingClock *clock_;
    int interval_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool terminate_ = false;
    bool tickPending_ = false;
    std::thread thread_;
};

class TProcessingClock : public QObject {
    Q_OBJECT
public:
    // tick runs on the main thread; interval() is read when a thread is made.
    TProcessingClock(std::function<void()> tick, std::function<int()> interval, QObject *parent = nullptr);
    ~TProcessingClock() override;

    void Stop();
    void Start();
    int StopCount() const { return stopCount_; }
    bool Running() const { return thread_ != nullptr; }
    int ThreadInterval() const { return thread_ ? thread_->Interval() : 0; }

    bool Paused() const { return paused_; }
    // Pause checked stops the clock; unchecked starts it.
    void SetPaused(bool on);

    // Runs a handed-over tick now, if one is waiting (the queued call does this).
    Q_INVOKABLE void ServiceTick();

    // Why the clock's thread could not be made the last time Start tried (out of
    // memory or threads); empty when it could. The clock then stays stopped.
    const std::string &StartFailure() const { return startFailure_; }

private:
    std::function<void()> tick_;
    std::function<int()> interval_;
    std::unique_ptr<TTimerThread> thread_;
    int stopCount_ = 1; // the clock starts stopped
    std::string startFailure_;
    bool paused_ = false;
    bool inTick_ = false;
};
