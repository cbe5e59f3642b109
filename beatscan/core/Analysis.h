// A detection run over a sound file as fast as it goes: one tick per 5 ms of
// the file, the clock read from the file's position, no window and no messages.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TDetection.h"
#include "gx_audio.h"

struct TAnalysedBeat {
    double seconds; // file position when the beat was announced
    int tempo;      // BPM x 10
    int barBeat;    // 1..4 in its bar, 0 unknown
};

struct TAnalysisResult {
    std::vector<TAnalysedBeat> beats;
    double seconds = 0;     // length analysed
    long ticks = 0;
    long failedTicks = 0;   // FFT requests that failed
    double busySeconds = 0; // CPU time spent in FFT requests and ticks
};

// A detection with its default settings.
std::unique_ptr<TDetection> MakeDetection(TDetectionMode mode);

TAnalysisResult Analyse(gx::audio::TFileAnalysis &file, TDetection &detection,
                        const std::function<void(const TAnalysedBeat &)> &onBeat = {});

// "N beats in S s, tempo T BPM (mode)", T being the tempo of the last beat.
std::string SummaryLine(const TAnalysisResult &result, TDetectionMode mode);
