// Tap tempo: taps set a beat grid (tempo and phase) from the last 2 to 8 taps;
// a pause of more than 2 s starts a new series. The grid then runs on by
// itself. Times are milliseconds of one clock; nothing here reads a clock.
#pragma once

#include <cmath>
#include <cstdint>

namespace gx {

class TTapTempo {
public:
    static constexpr int kMaxTaps = 8;
    static constexpr double kRestartMs = 2000.0;
    static constexpr double kMinBpm = 10.0;
    static constexpr double kMaxBpm = 511.9;

    // A tap at time t. Answers true when it set the grid (the second tap of a
    // series and every one after); the tap is then beat `BeatOfLastTap()`.
    bool Tap(double t)
    {
        if (count_ > 0 && (t - taps_[count_ - 1] > kRestartMs || t < taps_[count_ - 1]))
            count_ = 0;
        if (count_ == 0)
            series_ = 0;
        if (count_ == kMaxTaps) {
            for (int k = 1; k < kMaxTaps; ++k)
                taps_[k - 1] = taps_[k];
            --count_;
        }
        taps_[count_++] = t;
        ++series_;
        if (count_ < 2)
            return false;
        const double period = (taps_[count_ - 1] - taps_[0]) / (count_ - 1);
        if (!(period > 0) || 60000.0 / period > kMaxBpm || 60000.0 / period < kMinBpm)
            return false;
        // The grid through the taps: the mean of their offsets from a grid of
        // this period, put at the last tap's place in the series.
        double offset = 0;
        for (int k = 0; k < count_; ++k)
            offset += taps_[k] - k * period;
        offset /= count_;
        periodMs_ = period;
        anchorMs_ = offset + (count_ - 1) * period;
        anchorBeat_ = static_cast<double>(series_ - 1); // the series' first tap is beat 1 of a bar
        return true;
    }

    // Beat 1 of a bar at time t, the tempo kept.
    void Resync(double t)
    {
        anchorMs_ = t;
        anchorBeat_ = 0;
    }

    // Doubles or halves the tempo around time t; the beats it had stay beats.
    // Answers false (nothing changed) where the tempo would leave its range.
    bool Scale(double factor, double t)
    {
        if (!Running())
            return false;
        const double bpm = Bpm() * factor;
        if (bpm > kMaxBpm + 1e-9 || bpm < kMinBpm - 1e-9)
            return false;
        anchorBeat_ = Position(t) * factor;
        anchorMs_ = t;
        periodMs_ /= factor;
        return true;
    }

    // A stored tempo: the grid runs at it with beat 1 at time t.
    void Start(double bpm, double t)
    {
        if (!(bpm >= kMinBpm && bpm <= kMaxBpm)) {
            periodMs_ = 0;
            return;
        }
        periodMs_ = 60000.0 / bpm;
        Resync(t);
    }

    bool Running() const { return periodMs_ > 0; }
    double Bpm() const { return Running() ? 60000.0 / periodMs_ : 0.0; }
    double PeriodMs() const { return periodMs_; }
    // The grid's beat position at time t (beat n starts at n).
    double Position(double t) const { return Running() ? anchorBeat_ + (t - anchorMs_) / periodMs_ : 0.0; }
    int64_t BeatOfLastTap() const { return static_cast<int64_t>(std::llround(anchorBeat_)); }
    int TapsInSeries() const { return count_; }

private:
    double taps_[kMaxTaps] = {};
    int count_ = 0;
    int64_t series_ = 0; // taps in the series so far, also beyond the last eight
    double periodMs_ = 0; // 0: no tempo yet
    double anchorMs_ = 0;
    double anchorBeat_ = 0;
};

} // namespace gx
