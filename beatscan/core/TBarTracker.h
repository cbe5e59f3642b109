// Each beat's place in a 4/4 bar. The beat tracker hands over each analysis
// frame's spectrum and, beat by beat, the onset and tone bands of the frames
// around the beat it announced; the bar tracker answers which place of the
// bar the next beat takes.
//
// Cues are collected per place of the bar over the last dozen bars: a kick
// and no snare on the beat, a change of the sound's colour at the beat, and
// changes of the pitch classes (the chord) from the beat before, the two
// beats before and the bar before to as many beats from it, and of the
// sound's colour over the bar before to the bar from it. A downbeat is
// where they stand out, each in units of its own scatter from bar to bar, so
// a cue that is only noise in one piece of music weighs little there. The
// downbeat moves only when another place wins clearly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TOnsetFunction.h"

// The beat tracker's frame history, all aligned, newest last.
struct TBarFrames {
    const std::vector<float> &kick; // the rise below 180 Hz
    const std::vector<float> &body; // the rise from 180 Hz to 4 kHz
    const std::vector<std::array<float, TOnsets::kToneBands>> &tone;
};

class TBarTracker {
public:
    static constexpr int kBeatsPerBar = 4;

    TBarTracker() { Reset(); }
    void Reset();
    // One analysis frame's spectrum (bins 0..count-1, bin width binHz) at
    // frame number `frame`: its pitch classes are kept for the last seconds.
    void AddSpectrum(int64_t frame, const float *magnitudes, int count, double binHz);
    // The last announced beat sits at frames index `beat`, frame number
    // `beatFrame`; period in frames.
    void AddBeat(const TBarFrames &frames, int64_t beat, int64_t beatFrame, double period);
    // A beat was announced.
    void Announced() { ++beatCount_; }
    // 1..4 for the beat about to be announced, 0 while the bar is not known.
    int PlaceOfNext() const;

private:
    using TChroma = std::array<float, 12>;
    enum TCue { kKick, kBody, kChange, kChord, kChord2, kChordBar, kToneBar, kCues };
    void Collect(TCue cue, int64_t beat, double value);
    void KeepSpan(int64_t number, int64_t beatFrame, double period);
    void ChordChanges(int64_t newest);
    void KeepToneSpan(const TBarFrames &frames, int64_t number, int64_t beat, double period);
    void ToneBarChange(int64_t at);
    double Standing(TCue cue, int place) const;
    double DrumStanding(TCue cue, int place) const;
    double PlaceScore(int down) const;

    // Each cue's share collected per place, its square and the beats
    // counted, all fading.
    double cues_[kCues][kBeatsPerBar];
    double squares_[kCues][kBeatsPerBar];
    double counts_[kCues][kBeatsPerBar];
    double scale_[kCues]; // each cue's running mean over beats
    // Pitch classes: of each frame (a ring by frame number), and of each
    // beat's span to the next, as a shape (a ring by beat number).
    static constexpr int kChromaFrames = 1024;
    static constexpr int kSpans = 2 * kBeatsPerBar;
    TChroma frameChroma_[kChromaFrames];
    int64_t chromaFrame_[kChromaFrames];
    TChroma spanChroma_[kSpans];
    int64_t spanBeat_[kSpans];
    // The tone bands' mean over each beat's span, a ring by beat number.
    std::array<double, TOnsets::kToneBands> spanTone_[kSpans];
    int64_t toneBeat_[kSpans];
    int64_t previousBeatFrame_;
    std::vector<int> pitchClass_; // by bin, -1 outside the range judged
    double pitchBinHz_ = 0;
    int downPlace_;      // place of the downbeat, -1 unknown
    int64_t beatCount_;  // beats announced since the tempo was found
    int barScored_;      // beats looked at for the bar
};
