// The tempo of a MIDI clock (24 clocks a quarter note): a least-squares line
// through the arrival times of the last clocks, so the jitter of single clocks
// (USB MIDI, a JACK period) averages out. A gap or a clear change of tempo
// starts the estimate anew.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace gxmidi {

class TClockTempo {
public:
    static constexpr int kWindow = 96; // four beats

    // Arrival of one clock (nanoseconds of any steady clock).
    void Clock(uint64_t timeNs)
    {
        if (count_ > 0 && timeNs - At(count_ - 1) > 125000000u) // slower than 20 BPM: a new start
            count_ = 0;
        times_[count_ % kWindow] = timeNs;
        ++count_;
        // A clear change of tempo: only the newest clocks count from now on.
        if (count_ > kRecent + 1 && period_ > 0) {
            const double recent = static_cast<double>(At(count_ - 1) - At(count_ - 1 - kRecent)) / kRecent;
            if (std::fabs(recent - period_) > 0.04 * period_)
                Keep(kRecent + 1);
        }
        Fit();
    }

    void Reset()
    {
        count_ = 0;
        period_ = 0;
        shown_ = 0;
    }

    // Tempo x 10 (1200 = 120 BPM), 0 until a few clocks came; held within one
    // tenth so a steady clock reads steady.
    uint32_t Tempo10() const { return shown_; }

private:
    static constexpr uint64_t kRecent = 12;

    uint64_t At(uint64_t index) const { return times_[index % kWindow]; }

    // Keeps only the newest n clocks (their slots stay where they are).
    void Keep(uint64_t n)
    {
        std::array<uint64_t, kWindow> kept{};
        for (uint64_t i = 0; i < n; ++i)
            kept[i] = At(count_ - n + i);
        times_ = kept;
        count_ = n;
    }

    void Fit()
    {
        const int n = count_ < kWindow ? static_cast<int>(count_) : kWindow;
        if (n < 12)
            return;
        // Times relative to the oldest point, in milliseconds, for precision.
        const uint64_t first = times_[(count_ - n) % kWindow];
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            const double y = static_cast<double>(times_[(count_ - n + i) % kWindow] - first) / 1e6;
            sx += i;
            sy += y;
            sxx += static_cast<double>(i) * i;
            sxy += i * y;
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx); // ms per clock
        if (slope <= 0)
            return;
        period_ = slope * 1e6;
        const double exact = 60000.0 / (slope * 24.0) * 10.0; // ms a beat -> tempo x 10
        // Hysteresis: the shown value moves once the estimate is clearly away.
        if (shown_ == 0 || std::fabs(exact - shown_) > 0.75)
            shown_ = static_cast<uint32_t>(std::lround(exact));
    }

    std::array<uint64_t, kWindow> times_{};
    uint64_t count_ = 0;
    double period_ = 0; // ns per clock
    uint32_t shown_ = 0;
};

} // namespace gxmidi
