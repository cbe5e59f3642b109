// Beat-tracking measures: F-measure with a +-70 ms window, continuity (CMLt and
// AMLt, 17.5 % phase and period windows), tempo within 4 %, and the timing of
// matched beats.
#pragma once

#include <functional>
#include <vector>

namespace beatbench {

struct TTempoPoint {
    double seconds;
    double bpm;
};

struct TScore {
    double f = 0, precision = 0, recall = 0;
    double cmlt = 0, amlt = 0;
    double tempoShare = 0;  // share of the judged time with the tempo within 4 %
    double lockSeconds = -1; // from the start (or from the step) until the tempo stays within 4 %; -1 never
    double medianErrorMs = 0; // matched detections minus the true beat (negative = early)
    double worstLateMs = 0;   // latest matched detection
    double worstEarlyMs = 0;  // earliest matched detection (negative)
    double lateShare = 0;     // share of matched beats more than 30 ms late
    double beatLockSeconds = -1;   // first true beat to the first of 8 true beats in a row met within +-70 ms; -1 never
    double relockSeconds = -1;     // the same from a tempo step; -1 never (or no step)
    int octaveBeats = 0;           // longest run of beats with the tempo at twice or half the true one (after 5 s)
};

// truthBpm(t): the true tempo; changeAt: seconds of a tempo step or -1.
TScore Score(const std::vector<double> &truth, const std::vector<double> &detected,
             const std::vector<TTempoPoint> &tempo, const std::function<double(double)> &truthBpm,
             double seconds, double changeAt);

// A tempo track from beat times alone: the median of the last four intervals.
std::vector<TTempoPoint> TempoFromBeats(const std::vector<double> &beats);

} // namespace beatbench
