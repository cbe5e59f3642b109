#include "TTempoEstimator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFastestBpm = 200.0;
constexpr double kSlowestBpm = 60.0;
// The preference: flat from 120 BPM (the usual prior of listeners' taps) to
// 145, falling in octaves outside, so fast dance music is not pushed to its half.
constexpr double kPreferredBpm = 120.0;
constexpr double kPreferredFastBpm = 145.0;
constexpr double kPreferenceOctaves = 0.75;
constexpr int kHarmonics = 4;
// A beat is mostly divided in two: a period whose half also recurs is a likelier
// beat than one a half or a whole beat longer, which early on folds as well.
constexpr double kHalfWeight = 0.25;
// The half counts only where it holds onsets of its own: the kick's or the
// snare's band differs there from the beat by this share; a bare click or kick
// on every beat has the same at the beat and the half of its slower octave.
constexpr double kHalfDiffers = 0.25;
constexpr double kHalfAlike = 0.1; // a difference this small is the bands' own scatter
constexpr double kMinSeconds = 1.5;
constexpr double kRecentMs = 2000.0;
constexpr int kWinsToChange = 3;
constexpr int kWinsToChangeOctave = 16;
constexpr int kYoungOctave = 6; // a young tempo's twice or half: soon, but not at one passing look
constexpr int kLooksToSettle = 24; // a tempo younger than this changes octave after kYoungOctave looks
constexpr double kBackbeatContrast = 1.5; // how much a band's own phase must outweigh the other's

// The onset strength folded over the period: strength at each phase (frames
// from the newest), summed with the frames either side.
std::vector<double> Folded(const std::vector<float> &onsets, double lag, bool wholePeriods = false)
{
    const int bins = std::max(1, int(std::lround(lag)));
    std::vector<double> folded(bins, 0.0);
    const int n = int(onsets.size());
    // Whole periods only, where each phase must be seen as often as the others.
    const int from = wholePeriods ? n - int(std::floor(n / lag) * lag) : 0;
    for (int i = from; i < n; ++i)
        folded[int(std::fmod(double(n - 1 - i), lag)) % bins] += onsets[i];
    std::vector<double> smoothed(bins);
    for (int b = 0; b < bins; ++b)
        smoothed[b] = folded[(b + bins - 1) % bins] + folded[b] + folded[(b + 1) % bins];
    return smoothed;
}
constexpr double kSameTempo = 0.04; // relative change still counted as the same tempo

double Interpolated(const std::vector<double> &v, double x)
{
    const int i = int(x);
    if (i < 0 || i + 1 >= int(v.size()))
        return 0;
    const double f = x - i;
    return v[i] * (1 - f) + v[i + 1] * f;
}
// The highest autocorrelation within `radius` frames of x: a lag on the whole
// frames is up to half a frame off the true period, and its m-th multiple up
// to m halves, while the peaks of sharp onsets are a frame or two wide.
double PeakNear(const std::vector<double> &v, double x, double radius)
{
    double best = Interpolated(v, x);
    for (int i = int(std::ceil(x - radius)); i <= int(std::floor(x + radius)); ++i)
        if (i >= 0 && i < int(v.size()))
            best = std::max(best, v[i]);
    return best;
}
} // namespace

TTempoEstimator::TTempoEstimator(double frameMs)
    : frameMs_(frameMs)
    , minLag_(int(std::floor(60000.0 / kFastestBpm / frameMs)))
    , maxLag_(int(std::ceil(60000.0 / kSlowestBpm / frameMs)))
{
}

void TTempoEstimator::Reset()
{
    period_ = 0;
    age_ = 0;
    candidate_ = 0;
    candidateWins_ = 0;
}

double TTempoEstimator::Score(const std::vector<double> &acf, double lag, double halfOwn) const
{
    double s = 0;
    int used = 0;
    for (int m = 1; m <= kHarmonics; ++m) {
        if (m * lag + 1 >= acf.size())
            break;
        s += PeakNear(acf, m * lag, 0.5 * m);
        ++used;
    }
    if (used == 0)
        return 0;
    s = s / used + kHalfWeight * halfOwn * PeakNear(acf, lag / 2, 0.5);
    return s * Preference(lag);
}

double TTempoEstimator::Preference(double lag) const
{
    const double bpm = 60000.0 / (lag * frameMs_);
    const double octaves = (bpm < kPreferredBpm     ? std::log2(bpm / kPreferredBpm)
                            : bpm > kPreferredFastBpm ? std::log2(bpm / kPreferredFastBpm)
                                                      : 0.0) /
                           kPreferenceOctaves;
    return std::exp(-0.5 * octaves * octaves);
}

double TTempoEstimator::HalfOwn(const std::vector<float> &kick, const std::vector<float> &body, double lag) const
{
    const std::vector<double> k = Folded(kick, lag, true), b = Folded(body, lag, true);
    const int bins = int(k.size());
    int beat = 0;
    for (int i = 1; i < bins; ++i)
        if (k[i] + b[i] > k[beat] + b[beat])
            beat = i;
    const int half = (beat + bins / 2) % bins;
    if (k[beat] + b[beat] <= 0)
        return 1.0; // no bands to tell by: the half is not known to be alike
    auto differs = [&](const std::vector<double> &band) {
        const double larger = std::max(band[beat], band[half]);
        return larger > 0 ? std::abs(band[beat] - band[half]) / larger : 0.0;
    };
    return std::clamp((std::max(differs(k), differs(b)) - kHalfAlike) / kHalfDiffers, 0.0, 1.0);
}

bool TTempoEstimator::Backbeat(const std::vector<float> &kick, const std::vector<float> &body, double lag) const
{
    const std::vector<double> k = Folded(kick, lag), b = Folded(body, lag);
    const int bins = int(k.size());
    const int kickPhase = int(std::max_element(k.begin(), k.end()) - k.begin());
    const int snarePhase = int(std::max_element(b.begin(), b.end()) - b.begin());
    const int apart = std::abs(kickPhase - snarePhase);
    const int distance = std::min(apart, bins - apart); // around the circle
    if (std::abs(distance - bins / 2) > bins / 8)
        return false;
    // The two bands' mix must differ between the places, by the product of the
    // two contrasts: a snare whose noise also rises below 180 Hz still stands
    // apart from the kick by the share of its band.
    return k[kickPhase] * b[snarePhase] >= kBackbeatContrast * kBackbeatContrast * k[snarePhase] * b[kickPhase];
}

double TTempoEstimator::Estimate(const std::vector<float> &history, const std::vector<float> &kick,
                                 const std::vector<float> &body)
{
    const int n = int(history.size());
    if (n * frameMs_ < kMinSeconds * 1000.0)
        return period_;

    // Onset strength above its local mean, so steady parts do not correlate.
    std::vector<double> o(n);
    const int half = std::max(1, int(40.0 / frameMs_));
    double running = 0;
    for (int i = 0; i < n; ++i) {
        running += history[i];
        if (i > 2 * half)
            running -= history[i - 2 * half - 1];
        const int width = std::min(i, 2 * half) + 1;
        o[i] = std::max(0.0, double(history[i]) - running / width);
    }

    // Autocorrelation up to the longest lag the comb needs, the newest frames
    // weighing most so that a changing tempo is followed closely; each lag is
    // divided by the weight it saw, so long lags are not put at a disadvantage.
    const int maxLag = std::min(n - 1, maxLag_ * kHarmonics + 1);
    std::vector<double> weight(n);
    for (int i = 0; i < n; ++i)
        weight[i] = std::exp(-(n - 1 - i) * frameMs_ / kRecentMs);
    std::vector<double> acf(maxLag + 1, 0.0);
    for (int lag = 0; lag <= maxLag; ++lag) {
        double s = 0, w = 0;
        for (int i = lag; i < n; ++i) {
            s += weight[i] * o[i] * o[i - lag];
            w += weight[i];
        }
        acf[lag] = s / w;
    }
    if (acf[0] <= 0)
        return period_;

    // Folding the bands is dear: a period is folded only when it could still
    // win with its half counted in full.
    std::vector<double> halfOwn(maxLag_ + 2, -1.0);
    auto own = [&](int lag) {
        if (halfOwn[lag] < 0)
            halfOwn[lag] = HalfOwn(kick, body, lag);
        return halfOwn[lag];
    };
    // A period whose half holds the same as its beat repeats its half: it
    // scores no more than the half does. Its own half's recurrence still
    // counts in full: a full mix has much the same bands on the beat and
    // between, and its beat is divided all the same.
    auto scored = [&](int lag) {
        const double alike = 1 - own(lag);
        const double s = Score(acf, lag, 1.0);
        if (lag / 2.0 < minLag_ || alike <= 0)
            return s;
        const double half = Score(acf, lag / 2.0, own(int(std::lround(lag / 2.0))));
        return (1 - alike) * s + alike * std::min(s, half);
    };
    double best = 0, bestLag = 0;
    for (int lag = minLag_; lag <= maxLag_; ++lag) {
        if (Score(acf, lag, 1.0) <= best)
            continue;
        const double s = scored(lag);
        if (s > best) {
            best = s;
            bestLag = lag;
        }
    }
    if (bestLag == 0)
        return period_;
    // Refine between the neighbouring lags (parabola through three scores).
    const int at = int(bestLag);
    const double a = scored(at - 1), c = scored(at + 1);
    const double denom = a - 2 * best + c;
    double lag = bestLag;
    if (denom < 0)
        lag += std::clamp(0.5 * (a - c) / denom, -0.5, 0.5);

    // Kick and snare half a period apart look the same as a kick on every
    // beat with a bass or open hat between (house at 100 BPM is a two-step at
    // 200): the half is taken only where it is no less likely a tempo.
    if (lag / 2 >= minLag_ && Preference(lag / 2) >= Preference(lag) && Backbeat(kick, body, lag))
        lag /= 2;

    ++age_;
    const bool octave = period_ != 0 && (std::abs(lag - 2 * period_) <= kSameTempo * 2 * period_ ||
                                         std::abs(2 * lag - period_) <= kSameTempo * period_);
    const int winsToChange = !octave ? kWinsToChange : age_ >= kLooksToSettle ? kWinsToChangeOctave : kYoungOctave;
    if (period_ == 0 || std::abs(lag - period_) <= kSameTempo * period_) {
        period_ = period_ == 0 ? lag : 0.7 * period_ + 0.3 * lag;
        candidateWins_ = 0;
    } else if (candidate_ != 0 && std::abs(lag - candidate_) <= kSameTempo * candidate_) {
        candidate_ = lag;
        if (++candidateWins_ >= winsToChange) {
            period_ = lag;
            candidateWins_ = 0;
            age_ = 0;
        }
    } else {
        candidate_ = lag;
        candidateWins_ = 1;
    }
    return period_;
}
