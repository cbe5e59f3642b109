#include "TOnsetFunction.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCompression = 1000.0; // log(1 + C m): quiet detail counts, loud peaks saturate
constexpr double kTopHz = 11000.0;
constexpr double kKickTopHz = 180.0;
constexpr double kKickWeight = 3.0; // the tempo's onset strength counts the kick band again
constexpr double kBodyTopHz = 4000.0;
// Each rise band is measured against its own mean of the last seconds, so a
// loud band (a booming kick, a busy bass line) does not outvote the others:
// the beats are where the bands agree.
constexpr double kBandMeanFrames = 400.0;
constexpr double kRiseLowHz = 43.0;
// The rise bands are evenly spaced on log(1 + f / 100 Hz): about octaves
// above a few hundred Hz, wider below, so the kick's and the bass's range is
// one or two bands of eight and a bass line cannot outvote the drums.
constexpr double kRiseBendHz = 100.0;
constexpr double kRiseTopHz = 11025.0;
double RiseEdgeHz(int b)
{
    const double low = std::log1p(kRiseLowHz / kRiseBendHz), high = std::log1p(kRiseTopHz / kRiseBendHz);
    return kRiseBendHz * std::expm1(low + (high - low) * b / TOnsets::kRiseBands);
}
constexpr double kRiseFloor = 1e-6;
} // namespace

void TOnsetFunction::Reset()
{
    previous_[0].clear();
    previous_[1].clear();
    for (auto &p : plain_)
        p.clear();
    for (double &m : riseMean_)
        m = 0;
    frames_ = 0;
    loudness_ = 0;
}

TOnsets TOnsetFunction::Next(const float *magnitudes, int count, double binHz)
{
    const int top = std::min(count, std::max(2, int(kTopHz / binHz)));
    const int kickTop = std::max(1, int(kKickTopHz / binHz));
    const int bodyTop = std::max(kickTop + 1, int(kBodyTopHz / binHz));
    std::vector<float> &spectrum = spectrum_;
    spectrum.resize(top);
    double sum = 0;
    for (int k = 0; k < top; ++k) {
        sum += magnitudes[k];
        spectrum[k] = float(std::log1p(kCompression * std::max(0.0f, magnitudes[k])));
    }
    loudness_ = sum / top;
    plain_[0].assign(magnitudes, magnitudes + top);

    TOnsets o;
    // Tone bands: log-spaced, each the mean of its bins' compressed levels.
    const double lowHz = 60.0, highHz = 1400.0;
    for (int b = 0; b < TOnsets::kToneBands; ++b) {
        const int from = std::max(1, int(lowHz * std::pow(highHz / lowHz, double(b) / TOnsets::kToneBands) / binHz));
        const int to = std::max(from + 1, int(lowHz * std::pow(highHz / lowHz, double(b + 1) / TOnsets::kToneBands) / binHz));
        double sumLevel = 0;
        for (int k = from; k < to && k < top; ++k)
            sumLevel += spectrum[k];
        o.tone[b] = float(sumLevel / (to - from));
    }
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
        o.total = o.kick * (1.0 + kKickWeight) + o.body + rest;
    }
    const std::vector<float> &plainBefore = plain_[2].empty() ? plain_[1] : plain_[2];
    if (!plainBefore.empty()) {
        const double follow = 1.0 / std::min<double>(frames_, kBandMeanFrames);
        for (int b = 0; b < TOnsets::kRiseBands; ++b) {
            const int from = std::max(1, int(RiseEdgeHz(b) / binHz));
            const int to = std::min(top, std::max(from + 1, int(RiseEdgeHz(b + 1) / binHz)));
            double rise = 0;
            for (int k = from; k < to; ++k)
                rise += std::max(0.0f, plain_[0][k] - plainBefore[k]);
            double &mean = riseMean_[b];
            mean += (rise - mean) * follow;
            o.rises[b] = mean > kRiseFloor * (to - from) ? float(rise / mean) : 0.0f;
        }
    }
    std::swap(plain_[2], plain_[1]);
    std::swap(plain_[1], plain_[0]);
    // Rotated, not moved: the oldest spectrum's storage is the next frame's.
    std::swap(previous_[1], previous_[0]);
    std::swap(previous_[0], spectrum_);
    ++frames_;
    return o;
}
