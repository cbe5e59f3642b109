#include "TBarTracker.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBeatsPerBar = 4;
constexpr double kBarForget = 0.96; // per beat: the bar follows the last dozen bars
constexpr double kBarSwitch = 1.15; // another place must collect this much more to become the downbeat
constexpr int kBarFirstBeats = 12;  // beats looked at before any is named
constexpr double kScaleFollow = 0.1;
} // namespace

void TBarTracker::Reset()
{
    *this = TBarTracker();
}

// How much the last announced beat looked like a downbeat, added to its
// place in the bar: a kick, no snare, and the bass and chords changing there.
void TBarTracker::AddBeat(const TBarFrames &frames, int64_t beat, double p)
{
    if (beat < 0 || beatCount_ == 0)
        return;
    const int64_t last = int64_t(frames.kick.size()) - 1;
    const int64_t reach = std::max<int64_t>(1, int64_t(p / 16));
    float kick = 0, body = 0;
    for (int64_t f = beat - reach; f <= beat + reach; ++f)
        if (f >= 0 && f <= last) {
            kick = std::max(kick, frames.kick[size_t(f)]);
            body = std::max(body, frames.body[size_t(f)]);
        }
    const int64_t half = int64_t(p / 2);
    if (beat - half < 0 || beat + half > last + 1)
        return;
    // The shape of the tone bands before and after the beat (each without its
    // mean, so a drum's broadband burst counts little), the beat's own attack
    // left out.
    const int64_t attack = int64_t(p / 8);
    double before[TOnsets::kToneBands] = {}, after[TOnsets::kToneBands] = {};
    double meanBefore = 0, meanAfter = 0;
    for (int b = 0; b < TOnsets::kToneBands; ++b) {
        for (int64_t f = beat - half + attack; f < beat; ++f)
            before[b] += frames.tone[size_t(f)][size_t(b)];
        for (int64_t f = beat + attack; f < beat + half; ++f)
            after[b] += frames.tone[size_t(f)][size_t(b)];
        before[b] /= double(half - attack);
        after[b] /= double(half - attack);
        meanBefore += before[b] / TOnsets::kToneBands;
        meanAfter += after[b] / TOnsets::kToneBands;
    }
    double change = 0;
    for (int b = 0; b < TOnsets::kToneBands; ++b)
        change += std::abs((after[b] - meanAfter) - (before[b] - meanBefore));
    auto follow = [](double &scale, double v) { scale = scale == 0 ? v : scale + kScaleFollow * (v - scale); };
    follow(kickScale_, kick);
    follow(bodyScale_, body);
    follow(changeScale_, change);
    auto share = [](double v, double scale) { return scale > 0 ? v / scale : 0.0; };
    const double downbeat = share(kick, kickScale_) - 0.5 * share(body, bodyScale_) + share(change, changeScale_);
    for (double &s : barScore_)
        s *= kBarForget;
    const int place = int((beatCount_ - 1) % kBeatsPerBar);
    barScore_[place] += downbeat;
    ++barScored_;
    int best = 0;
    for (int i = 1; i < kBeatsPerBar; ++i)
        if (barScore_[i] > barScore_[best])
            best = i;
    if (downPlace_ < 0 || barScore_[best] > kBarSwitch * barScore_[downPlace_])
        downPlace_ = best;
}

int TBarTracker::PlaceOfNext() const
{
    if (downPlace_ < 0 || barScored_ < kBarFirstBeats)
        return 0;
    const int place = int(beatCount_ % kBeatsPerBar);
    return (place - downPlace_ + kBeatsPerBar) % kBeatsPerBar + 1;
}
