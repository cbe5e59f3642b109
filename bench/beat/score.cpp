/*
 * Rates detected beats and a reported tempo curve against the true ones and gathers the results in
 * one TScore. Score first pairs true beats with detections, then measures continuity, then samples
 * the tempo over the clip, and last derives the lock times. The continuity part runs one helper
 * against the true beats and against rearranged copies of them. TempoFromBeats stands apart: it
 * turns beat times into points of the form Score takes as its tempo. Times are in seconds, and the
 * lists are expected in ascending order.
 */
#include "score.h"

#include <algorithm>
#include <cmath>

namespace beatbench {

namespace {
// Seconds to either side of a true beat; the next two are fractions, of the beat interval and of
// the true tempo.
constexpr double kWindow = 0.07;
constexpr double kContinuity = 0.175;
constexpr double kTempoTolerance = 0.04;

// Share of detections that continue a correctly tracked sequence: each within
// 17.5 % of the annotated interval of its nearest annotation, and its interval
// from the previous detection within 17.5 % of that interval as well.
double ContinuityTotal(const std::vector<double> &truth, const std::vector<double> &detected)
{
    if (truth.size() < 2 || detected.size() < 2)
        return 0;
    int correct = 0;
    // Starts at the second detection because the interval test needs a predecessor.
    for (size_t j = 1; j < detected.size(); ++j) {
        const auto it = std::lower_bound(truth.begin(), truth.end(), detected[j]);
        size_t i = size_t(it - truth.begin());
        // lower_bound gives the first annotation at or after the detection; step back when the one
        // before is strictly nearer or none follows.
        if (i == truth.size() || (i > 0 && detected[j] - truth[i - 1] < truth[i] - detected[j]))
            i = i == 0 ? 0 : i - 1;
        // The first annotation has no interval before it, so it borrows the one after. At 0.5 s
        // both tests below allow 0.0875 s.
        const double interval = i > 0 ? truth[i] - truth[i - 1] : truth[1] - truth[0];
        if (std::abs(detected[j] - truth[i]) > kContinuity * interval)
            continue;
        if (std::abs(detected[j] - detected[j - 1] - interval) > kContinuity * interval)
            continue;
        ++correct;
    }
    // Dividing by the larger count makes both missing and surplus detections cost: 9 correct among
    // 12 detections for 10 beats gives 0.75.
    return double(correct) / double(std::max(truth.size(), detected.size()));
}

std::vector<double> Between(const std::vector<double> &t) // beats plus the points halfway
{
    std::vector<double> out;
    for (size_t i = 0; i < t.size(); ++i) {
        out.push_back(t[i]);
        if (i + 1 < t.size())
            out.push_back((t[i] + t[i + 1]) / 2);
    }
    return out;
}
} // namespace

std::vector<TTempoPoint> TempoFromBeats(const std::vector<double> &beats)
{
    std::vector<TTempoPoint> out;
    for (size_t i = 1; i < beats.size(); ++i) {
        std::vector<double> intervals;
        // Takes up to four intervals ending at beat i, fewer near the start. Writing k + 4 > i
        // avoids i - 4, which would wrap round for small unsigned i.
        for (size_t k = i; k >= 1 && k + 4 > i; --k)
            intervals.push_back(beats[k] - beats[k - 1]);
        // With an even count this picks the upper middle: 0.50, 0.50, 0.52, 0.54 gives 0.52, so
        // about 115.4 BPM.
        std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
        out.push_back({beats[i], 60.0 / intervals[intervals.size() / 2]});
    }
    return out;
}

TScore Score(const std::vector<double> &truth, const std::vector<double> &detected,
             const std::vector<TTempoPoint> &tempo, const std::function<double(double)> &truthBpm,
             double seconds, double changeAt)
{
    TScore s;
    // F-measure: each true beat takes the nearest free detection within the window.
    std::vector<bool> used(detected.size(), false);
    std::vector<double> errors;
    for (double a : truth) {
        int best = -1;
        for (size_t j = 0; j < detected.size(); ++j)
            if (!used[j] && std::abs(detected[j] - a) <= kWindow &&
                (best < 0 || std::abs(detected[j] - a) < std::abs(detected[best] - a)))
                best = int(j);
        if (best >= 0) {
            // A detection is spent once matched, so it cannot count as a hit for two beats.
            used[best] = true;
            errors.push_back((detected[best] - a) * 1000.0);
        }
    }
    const double hits = double(errors.size());
    s.precision = detected.empty() ? 0 : hits / double(detected.size());
    s.recall = truth.empty() ? 0 : hits / double(truth.size());
    // 8 hits from 10 detections and 16 beats give 0.8 and 0.5, so F is about 0.615; with no hits
    // the test avoids 0/0.
    s.f = s.precision + s.recall > 0 ? 2 * s.precision * s.recall / (s.precision + s.recall) : 0;
    if (!errors.empty()) {
        std::vector<double> sorted = errors;
        std::sort(sorted.begin(), sorted.end());
        s.medianErrorMs = sorted[sorted.size() / 2];
        s.worstEarlyMs = sorted.front();
        s.worstLateMs = sorted.back();
        s.lateShare = double(std::count_if(sorted.begin(), sorted.end(), [](double e) { return e > 30; })) /
                      double(sorted.size());
    }

    // Continuity: as annotated, and at the other metrical levels that count for AMLt.
    s.cmlt = ContinuityTotal(truth, detected);
    std::vector<std::vector<double>> variants;
    const std::vector<double> doubled = Between(truth);
    variants.push_back(doubled);
    std::vector<double> offbeat, odd, even;
    // Odd places in the doubled list are the midpoints: beats 1.0, 1.5, 2.0 yield the offbeats
    // 1.25 and 1.75.
    for (size_t i = 1; i < doubled.size(); i += 2)
        offbeat.push_back(doubled[i]);
    // Every second beat, in both phases, stands for tracking at half tempo.
    for (size_t i = 0; i < truth.size(); ++i)
        (i % 2 ? odd : even).push_back(truth[i]);
    variants.push_back(offbeat);
    variants.push_back(odd);
    variants.push_back(even);
    s.amlt = s.cmlt;
    for (const auto &v : variants)
        s.amlt = std::max(s.amlt, ContinuityTotal(v, detected));

    // Tempo: sampled every 100 ms; the first 5 s and the 8 s after a step are not judged.
    auto reported = [&](double t) {
        // Stays 0 before the first tempo point, which counts as a wrong tempo. Later points
        // overwrite earlier ones, hence the need for time order.
        double bpm = 0;
        for (const TTempoPoint &p : tempo)
            if (p.seconds <= t)
                bpm = p.bpm;
        return bpm;
    };
    int judged = 0, good = 0;
    // Each holds the time just after the last wrong sample; starting at changeAt means a faultless
    // stretch after the step gives a delay of 0.
    double lastBadBefore = 0, lastBadAfter = changeAt;
    for (double t = 0.05; t < seconds; t += 0.1) {
        const double truthNow = truthBpm(t);
        const bool ok = std::abs(reported(t) - truthNow) <= kTempoTolerance * truthNow;
        const bool afterChange = changeAt >= 0 && t >= changeAt;
        if (!ok) {
            if (afterChange)
                lastBadAfter = t + 0.1;
            else
                lastBadBefore = t + 0.1;
        }
        // Exclusion affects the share alone; wrong samples in these spans have already moved the
        // lock times above.
        const bool excluded = t < 5.0 || (changeAt >= 0 && t >= changeAt && t < changeAt + 8.0);
        if (!excluded) {
            ++judged;
            good += ok;
        }
    }
    s.tempoShare = judged ? double(good) / judged : 0;

    // Locks by beats: the first of 8 true beats in a row that each have a beat within the window.
    constexpr int kLockBeats = 8;
    std::vector<bool> met(truth.size(), false);
    for (size_t i = 0; i < truth.size(); ++i)
        met[i] = std::any_of(detected.begin(), detected.end(), [&](double d) { return std::abs(d - truth[i]) <= kWindow; });
    auto lockFrom = [&](double from) {
        // Fewer than 8 true beats never enter the loop, so the result is -1.
        for (size_t i = 0; i + kLockBeats <= truth.size(); ++i) {
            if (truth[i] < from)
                continue;
            if (std::all_of(met.begin() + long(i), met.begin() + long(i + kLockBeats), [](bool b) { return b; }))
                return truth[i] - from;
        }
        return -1.0;
    };
    if (!truth.empty())
        s.beatLockSeconds = lockFrom(truth.front());
    if (changeAt >= 0)
        s.relockSeconds = lockFrom(changeAt);
    int run = 0;
    for (const TTempoPoint &p : tempo) {
        const double ratio = p.bpm / std::max(1.0, truthBpm(p.seconds));
        // The tolerance scales with the ratio: 1.92 to 2.08 for double, 0.48 to 0.52 for half.
        const bool octave = p.seconds >= 5.0 && (std::abs(ratio - 2) <= 2 * kTempoTolerance ||
                                                 std::abs(ratio - 0.5) <= 0.5 * kTempoTolerance);
        run = octave ? run + 1 : 0;
        s.octaveBeats = std::max(s.octaveBeats, run);
    }
    const double end = changeAt >= 0 ? changeAt : seconds;
    // A wrong sample in about the last 0.2 s before the end leaves no settled stretch, so it
    // counts as never locked.
    s.lockSeconds = lastBadBefore >= end - 0.1 ? -1 : lastBadBefore;
    // With a first lock at 2.15 s, a step at 15 s and the last wrong sample at 18.05 s, the result
    // is max(2.15, 3.15) = 3.15. Failing either lock gives -1.
    if (changeAt >= 0) // the slower of the two locks: from the start, and after the step
        s.lockSeconds = (s.lockSeconds < 0 || lastBadAfter >= seconds - 0.1) ? -1
                        : std::max(s.lockSeconds, lastBadAfter - changeAt);
    return s;
}

} // namespace beatbench
