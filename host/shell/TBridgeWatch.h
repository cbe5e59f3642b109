// Keeping the DMX bridge running while "Launch DMX Bridge" is on: checked once
// a second, a bridge that has ended (a close request, a crash) is started
// again, at most MaxStarts times a minute, and the status bar says so. The
// checks are driven by the caller (a timer) and read the clock it is given, so
// tests can drive both.
#pragma once

#include <QString>

#include <deque>
#include <functional>

class TBridgeWatch {
public:
    static constexpr int MaxStarts = 3;           // within StartWindowMs
    static constexpr qint64 StartWindowMs = 60000;
    static constexpr qint64 StartWaitMs = 10000;  // for a started bridge to appear

    struct TSeams {
        std::function<bool()> wanted; // the Launch setting is on
        std::function<bool()> alive;  // the bridge's receiver exists
        std::function<bool()> start;  // starts it; false when it cannot be started
        std::function<void(const QString &)> say;
        std::function<qint64()> nowMs;
    };
    explicit TBridgeWatch(TSeams seams);

    // The bridge was started (or found running): from now on it is watched.
    void Arm();
    void Disarm() { armed_ = false; }
    bool Armed() const { return armed_; }
    // One look: starts the bridge again when it has ended and may be.
    void Check();

private:
    TSeams seams_;
    bool armed_ = false;
    bool awaiting_ = false; // started, not seen yet
    qint64 startedAt_ = 0;
    bool toldLimit_ = false;
    std::deque<qint64> starts_; // times of the starts of the last minute
};
