/*
 * Each call log-compresses one spectrum, sums its rises per band against an older one, then moves
 * the stored spectra along. The first call after a reset has nothing to compare with and gives
 * zeros.
 */
#include "TOnsetFunction.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCompression = 1000.0; // log(1 + C m): quiet detail counts, loud peaks saturate
constexpr double kTopHz = 11000.0;
constexpr double kKickTopHz = 180.0;
constexpr double kKickWeight = 3.0;
constexpr double kBodyTopHz = 4000.0;
} // namespace

void TOnsetFunction::Reset()
{
    previous_[0].clear();
    previous_[1].clear();
    frames_ = 0;
    loudness_ = 0;
}

TOnsets TOnsetFunction::Next(const float *magnitudes, int count, double binHz)
{
    const int top = std::min(count, std::max(2, int(kTopHz / binHz)));
    const int kickTop = std::max(1, int(kKickTopHz / binHz));
    // With 50 Hz bins and enough of them, kick covers bins 1 to 3, body 4 to 80 and the rest 81 to
    // 219.
    const int bodyTop = std::max(kickTop + 1, int(kBodyTopHz / binHz));
    std::vector<float> spectrum(top);
    double sum = 0;
    for (int k = 0; k < top; ++k) {
        sum += magnitudes[k];
        spectrum[k] = float(std::log1p(kCompression * std::max(0.0f, magnitudes[k])));
    }
    loudness_ = sum / top;

    TOnsets o;
    // On the second frame only one spectrum is stored, so that one serves.
    const std::vector<float> &reference = previous_[1].empty() ? previous_[0] : previous_[1];
    if (!reference.empty()) {
        double rest = 0;
        for (int k = 1; k < top; ++k) {
            const double rise = std::max(0.0, double(spectrum[k] - reference[k]));
            if (k <= kickTop)
                o.kick += rise;
            else if (k <= bodyTop)
                o.body += rise;
            else
                rest += rise;
        }
        // Rises of 2, 1 and 1 give 2 * 4 + 1 + 1 = 10.
        o.total = o.kick * (1.0 + kKickWeight) + o.body + rest;
    }
    previous_[1] = std::move(previous_[0]);
    previous_[0] = std::move(spectrum);
    ++frames_;
    return o;
}
