// Tempo by periodicity: the autocorrelation of the last seconds of onset
// strength, summed over the first multiples of each candidate period (a comb)
// and a little of its half where the half holds onsets of its own, weighed by a
// preference for dance tempi that is flat from 120 to 145 BPM. A
// period along which kick and snare alternate half a period apart spans two
// beats (the backbeat), so its half is taken. A new tempo replaces the current
// one only after it has won several looks in a row, twice or half the tempo
// only after two seconds (under a second while the tempo is young).
#pragma once

#include <vector>

class TTempoEstimator {
public:
    // frameMs: spacing of the onset frames.
    explicit TTempoEstimator(double frameMs);

    // Looks at the newest frames, oldest first: the onset strength, and the
    // rises of the kick's and the snare's bands (as long, aligned).
    // Answers the period in frames (fractional), 0 while too little is known.
    double Estimate(const std::vector<float> &onsets, const std::vector<float> &kick,
                    const std::vector<float> &body);
    double Period() const { return period_; }
    void Reset();

    double MinPeriod() const { return minLag_; }
    double MaxPeriod() const { return maxLag_; }

private:
    double Score(const std::vector<double> &acf, double lag, double halfOwn) const;
    double Preference(double lag) const; // 0..1: how likely a beat of this period is, before listening
    // 0..1: how far the half of the period differs from the beat in the kick's
    // or the snare's band.
    double HalfOwn(const std::vector<float> &kick, const std::vector<float> &body, double lag) const;
    bool Backbeat(const std::vector<float> &kick, const std::vector<float> &body, double lag) const;

    double frameMs_;
    int minLag_, maxLag_;
    double period_ = 0;
    double candidate_ = 0;
    int candidateWins_ = 0;
    int age_ = 0; // looks since the period last changed to another tempo
};
