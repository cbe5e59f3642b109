// Tempo by periodicity: the autocorrelation of the last seconds of onset
// strength, summed over the first multiples of each candidate period (a comb),
// weighed by a broad preference for dance tempi. A new tempo replaces the
// current one only after it has won several looks in a row.
#pragma once

#include <vector>

class TTempoEstimator {
public:
    // frameMs: spacing of the onset frames.
    explicit TTempoEstimator(double frameMs);

    // Looks at the newest frames (oldest first in history, count of them).
    // Answers the period in frames (fractional), 0 while too little is known.
    double Estimate(const std::vector<float> &history);
    double Period() const { return period_; }
    void Reset();

    double MinPeriod() const { return minLag_; }
    double MaxPeriod() const { return maxLag_; }

private:
    double Score(const std::vector<double> &acf, double lag) const;

    double frameMs_;
    int minLag_, maxLag_;
    double period_ = 0;
    double candidate_ = 0;
    int candidateWins_ = 0;
};
