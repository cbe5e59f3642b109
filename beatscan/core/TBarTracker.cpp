#include "TBarTracker.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kForget = 0.98;  // per beat: the cues of the last dozen bars count
constexpr double kSwitch = 2.0;   // by how much another place must win, in units of the cues' scatter
constexpr int kFirstBeats = 16;   // beats looked at before any is named
constexpr double kScaleFollow = 0.1;
constexpr double kBodyShare = 0.5; // a snare on the beat against a kick there
// A drum counts fully where it is this much (a share of its mean) louder or
// softer at a place than at the others: a kick on every beat, a little
// louder on one, says little about the bar however steady it is.
constexpr double kDrumContrast = 0.2;
// Pitch classes from the partials of chords and bass lines; below, one
// analysis bin spans several semitones.
constexpr double kChromaLowHz = 180.0, kChromaHighHz = 3000.0;

// The distance of two shapes of the tone bands, each without its mean, so
// loudness weighs nothing.
double ShapeDistance(const double *a, const double *b, int n)
{
    double ma = 0, mb = 0;
    for (int i = 0; i < n; ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double d = 0;
    for (int i = 0; i < n; ++i)
        d += std::abs((a[i] - ma) - (b[i] - mb));
    return d;
}

double CosineDistance(const std::array<float, 12> &a, const std::array<float, 12> &b)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? 1 - ab / std::sqrt(aa * bb) : 0.0;
}
} // namespace

void TBarTracker::Reset()
{
    for (int c = 0; c < kCues; ++c) {
        for (int p = 0; p < kBeatsPerBar; ++p)
            cues_[c][p] = squares_[c][p] = counts_[c][p] = 0;
        scale_[c] = 0;
    }
    for (int i = 0; i < kChromaFrames; ++i) {
        frameChroma_[i] = {};
        chromaFrame_[i] = -1;
    }
    for (int i = 0; i < kSpans; ++i) {
        spanChroma_[i] = {};
        spanBeat_[i] = -1;
        spanTone_[i] = {};
        toneBeat_[i] = -1;
    }
    previousBeatFrame_ = -1;
    downPlace_ = -1;
    beatCount_ = 0;
    barScored_ = 0;
}

void TBarTracker::AddSpectrum(int64_t frame, const float *magnitudes, int count, double binHz)
{
    if (frame < 0)
        return;
    if (binHz != pitchBinHz_ || int(pitchClass_.size()) != count) { // once: the bins' pitch classes
        pitchBinHz_ = binHz;
        pitchClass_.assign(size_t(count), -1);
        for (int k = 1; k < count; ++k) {
            const double hz = k * binHz;
            if (hz >= kChromaLowHz && hz <= kChromaHighHz)
                pitchClass_[size_t(k)] = int(std::lround(12 * std::log2(hz / 440.0) + 69)) % 12;
        }
    }
    const int i = int(frame % kChromaFrames);
    TChroma &c = frameChroma_[i];
    if (chromaFrame_[i] != frame)
        c = {};
    chromaFrame_[i] = frame;
    for (int k = 0; k < count; ++k)
        if (pitchClass_[size_t(k)] >= 0)
            c[size_t(pitchClass_[size_t(k)])] += magnitudes[k] * magnitudes[k];
}

void TBarTracker::Collect(TCue cue, int64_t beat, double value)
{
    double &scale = scale_[cue];
    scale = scale == 0 ? value : scale + kScaleFollow * (value - scale);
    if (scale <= 0)
        return;
    const double x = value / scale;
    const int place = int(beat % kBeatsPerBar);
    cues_[cue][place] += x;
    squares_[cue][place] += x * x;
    counts_[cue][place] += 1;
}

// The pitch classes from the beat before (number - 1) to this one, as a
// shape: a loud attack does not outweigh the quieter beats around it.
void TBarTracker::KeepSpan(int64_t number, int64_t beatFrame, double period)
{
    const int64_t from = previousBeatFrame_;
    previousBeatFrame_ = beatFrame;
    if (number < 1 || from < 0 || beatFrame <= from || double(beatFrame - from) >= std::min(2 * period, double(kChromaFrames)))
        return; // a beat left out between them
    const int i = int((number - 1) % kSpans);
    TChroma &span = spanChroma_[i];
    span = {};
    for (int64_t f = from; f < beatFrame; ++f)
        if (chromaFrame_[f % kChromaFrames] == f)
            for (size_t j = 0; j < span.size(); ++j)
                span[j] += frameChroma_[f % kChromaFrames][j];
    double norm = 0;
    for (float v : span)
        norm += double(v) * v;
    if (norm > 0)
        for (float &v : span)
            v = float(v / std::sqrt(norm));
    spanBeat_[i] = number - 1;
}

// The chord changing: from the beat before `newest` to it, from the two
// beats before newest - 1 to the two from it, and from the bar before
// newest - 3 to the bar from it.
void TBarTracker::ChordChanges(int64_t newest)
{
    auto span = [&](int64_t k) -> const TChroma * {
        return k >= 0 && spanBeat_[k % kSpans] == k ? &spanChroma_[k % kSpans] : nullptr;
    };
    auto change = [&](TCue cue, int64_t at, int beats) {
        TChroma before = {}, after = {};
        for (int64_t k = at - beats; k < at + beats; ++k) {
            const TChroma *c = span(k);
            if (!c)
                return;
            for (size_t j = 0; j < c->size(); ++j)
                (k < at ? before : after)[j] += (*c)[j];
        }
        Collect(cue, at, CosineDistance(before, after));
    };
    change(kChord, newest, 1);
    change(kChord2, newest - 1, 2);
    change(kChordBar, newest - 3, kBeatsPerBar);
}

// The tone bands' mean from the beat before (number - 1) to this one, at
// frames index `beat`.
void TBarTracker::KeepToneSpan(const TBarFrames &frames, int64_t number, int64_t beat, double period)
{
    const int64_t from = beat - int64_t(period);
    if (number < 1 || from < 0 || beat > int64_t(frames.tone.size()) || beat <= from)
        return;
    const int i = int((number - 1) % kSpans);
    auto &span = spanTone_[i];
    span = {};
    for (int64_t f = from; f < beat; ++f)
        for (int b = 0; b < TOnsets::kToneBands; ++b)
            span[size_t(b)] += frames.tone[size_t(f)][size_t(b)] / double(beat - from);
    toneBeat_[i] = number - 1;
}

// The sound's colour over the bar before `at` against the bar from it: a
// part, a fill or a break ends where a bar begins.
void TBarTracker::ToneBarChange(int64_t at)
{
    double before[TOnsets::kToneBands] = {}, after[TOnsets::kToneBands] = {};
    for (int64_t k = at - kBeatsPerBar; k < at + kBeatsPerBar; ++k) {
        if (k < 0 || toneBeat_[k % kSpans] != k)
            return;
        for (int b = 0; b < TOnsets::kToneBands; ++b)
            (k < at ? before : after)[b] += spanTone_[k % kSpans][size_t(b)] / kBeatsPerBar;
    }
    Collect(kToneBar, at, ShapeDistance(before, after, TOnsets::kToneBands));
}

// How far the cue at `place` stands above the other places, in units of its
// own scatter from beat to beat.
double TBarTracker::Standing(TCue cue, int place) const
{
    double n = 0, sum = 0, squares = 0, within = 0;
    for (int p = 0; p < kBeatsPerBar; ++p) {
        n += counts_[cue][p];
        sum += cues_[cue][p];
        squares += squares_[cue][p];
        if (counts_[cue][p] > 0)
            within += cues_[cue][p] * cues_[cue][p] / counts_[cue][p];
    }
    const double at = counts_[cue][place], others = n - at;
    if (at < 1 || others < 1)
        return 0;
    const double variance = std::max(1e-6, (squares - within) / n);
    const double mean = cues_[cue][place] / at, rest = (sum - cues_[cue][place]) / others;
    return (mean - rest) / std::sqrt(variance * (1 / at + 1 / others));
}

// A drum's standing at `place`, less where it differs little between the
// places.
double TBarTracker::DrumStanding(TCue cue, int place) const
{
    double n = 0, sum = 0;
    for (int p = 0; p < kBeatsPerBar; ++p) {
        n += counts_[cue][p];
        sum += cues_[cue][p];
    }
    const double at = counts_[cue][place], others = n - at;
    if (at < 1 || others < 1 || sum <= 0)
        return 0;
    const double contrast = std::abs(cues_[cue][place] / at - (sum - cues_[cue][place]) / others) / (sum / n);
    return Standing(cue, place) * std::min(1.0, contrast / kDrumContrast);
}

// How well the cues fit a bar whose downbeat is at place `down`.
double TBarTracker::PlaceScore(int down) const
{
    return DrumStanding(kKick, down) - kBodyShare * DrumStanding(kBody, down) + Standing(kChange, down) +
           Standing(kChord, down) + Standing(kChord2, down) + Standing(kChordBar, down) + Standing(kToneBar, down);
}

void TBarTracker::AddBeat(const TBarFrames &frames, int64_t beat, int64_t beatFrame, double p)
{
    if (beat < 0 || beatCount_ == 0)
        return;
    const int64_t number = beatCount_ - 1; // of the last announced beat
    KeepSpan(number, beatFrame, p);
    KeepToneSpan(frames, number, beat, p);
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
    // The tone bands half a beat before and after the beat, its own attack
    // left out.
    const int64_t attack = int64_t(p / 8);
    double before[TOnsets::kToneBands] = {}, after[TOnsets::kToneBands] = {};
    for (int b = 0; b < TOnsets::kToneBands; ++b) {
        for (int64_t f = beat - half + attack; f < beat; ++f)
            before[b] += frames.tone[size_t(f)][size_t(b)];
        for (int64_t f = beat + attack; f < beat + half; ++f)
            after[b] += frames.tone[size_t(f)][size_t(b)];
        before[b] /= double(half - attack);
        after[b] /= double(half - attack);
    }
    for (int c = 0; c < kCues; ++c)
        for (int q = 0; q < kBeatsPerBar; ++q) {
            cues_[c][q] *= kForget;
            squares_[c][q] *= kForget;
            counts_[c][q] *= kForget;
        }
    Collect(kKick, number, kick);
    Collect(kBody, number, body);
    Collect(kChange, number, ShapeDistance(before, after, TOnsets::kToneBands));
    ChordChanges(number - 1);
    ToneBarChange(number - 1 - 3);
    ++barScored_;
    int best = 0;
    double score[kBeatsPerBar];
    for (int d = 0; d < kBeatsPerBar; ++d) {
        score[d] = PlaceScore(d);
        if (score[d] > score[best])
            best = d;
    }
    if (downPlace_ < 0 || score[best] - score[downPlace_] > kSwitch)
        downPlace_ = best;
}

int TBarTracker::PlaceOfNext() const
{
    if (downPlace_ < 0 || barScored_ < kFirstBeats)
        return 0;
    const int place = int(beatCount_ % kBeatsPerBar);
    return (place - downPlace_ + kBeatsPerBar) % kBeatsPerBar + 1;
}
