// Beats of a timeline turned into one-pass pulses. A pass's window reaches from
// the middle between the previous pass and this one to the middle between this
// one and the next (half the pass spacing ahead), so each beat lights in the
// pass nearest to it and the windows of successive passes meet without a gap.
#pragma once

#include <cmath>
#include <cstdint>

namespace gx {

// The spacing of the passes as measured from their times, for the half-pass
// look-ahead; 10 ms until two passes have been seen.
class TPassSpacing {
public:
    // now: this pass's time in ms. Answers the spacing to use for it.
    double Step(double nowMs)
    {
        if (seen_) {
            const double d = nowMs - lastMs_;
            if (d >= 1.0 && d <= 100.0)
                spacingMs_ = d;
        }
        seen_ = true;
        lastMs_ = nowMs;
        return spacingMs_;
    }
    double Spacing() const { return spacingMs_; }

private:
    bool seen_ = false;
    double lastMs_ = 0;
    double spacingMs_ = 10.0;
};

// Which whole beat the last pulse announced.
class TBeatEdge {
public:
    // beatAhead: the timeline's beat position at the end of this pass's window.
    // Answers true when a whole beat not yet announced has started by then;
    // beat then holds its number. A timeline that moved back (a session that
    // re-aligned) only moves the mark.
    bool Step(double beatAhead, int64_t &beat)
    {
        const auto k = static_cast<int64_t>(std::floor(beatAhead));
        if (!primed_) {
            primed_ = true;
            last_ = k;
            return false;
        }
        if (k <= last_) {
            last_ = k;
            return false;
        }
        last_ = k;
        beat = k;
        return true;
    }
    // From now on beats after `beat` are new (beat itself counts as announced).
    void MarkAnnounced(int64_t beat)
    {
        primed_ = true;
        last_ = beat;
    }
    void Forget() { primed_ = false; }
    bool Primed() const { return primed_; }
    int64_t Last() const { return last_; }

private:
    bool primed_ = false;
    int64_t last_ = 0;
};

// Position of a beat in a bar of quantum beats, 0 = the bar's first beat, also
// for beats before the timeline's zero.
inline int64_t BeatInBar(int64_t beat, int64_t quantum)
{
    if (quantum < 1)
        return 0;
    const int64_t r = beat % quantum;
    return r < 0 ? r + quantum : r;
}

// Tempo in the system's scale (BPM x 10), limited to 0..5119.
inline uint16_t TempoValue(double bpm)
{
    if (!(bpm > 0))
        return 0;
    const double v = std::round(bpm * 10.0);
    return static_cast<uint16_t>(v > 5119.0 ? 5119.0 : v);
}

} // namespace gx
