// The Queen Mary beat tracker (Debian's libqm-dsp) over a whole sound file, as
// an offline ceiling for the beat table: a complex-domain onset function on
// 512-sample steps, then its tempo track and beat placement over the whole
// file. Prints one beat time in seconds a line. Benchmark only: the product
// never links it.
//   bench_beat_qm FILE
#include <sndfile.h>

#include <cstdio>
#include <vector>

#include <qm-dsp/dsp/onsets/DetectionFunction.h>
#include <qm-dsp/dsp/tempotracking/TempoTrackV2.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_beat_qm FILE\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE *f = sf_open(argv[1], SFM_READ, &info);
    if (!f) {
        std::fprintf(stderr, "bench_beat_qm: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);

    constexpr int kStep = 512, kFrame = 1024;
    DFConfig config{};
    config.stepSize = kStep;
    config.frameLength = kFrame;
    config.DFType = DF_COMPLEXSD;
    config.dbRise = 3;
    config.adaptiveWhitening = false;
    config.whiteningRelaxCoeff = -1;
    config.whiteningFloor = -1;
    DetectionFunction detection(config);
    std::vector<double> window(kFrame), df;
    for (sf_count_t start = 0; start + kFrame <= got; start += kStep) {
        for (int i = 0; i < kFrame; ++i) {
            double s = 0;
            for (int c = 0; c < info.channels; ++c)
                s += frames[size_t(start + i) * size_t(info.channels) + size_t(c)];
            window[size_t(i)] = s / info.channels;
        }
        df.push_back(detection.processTimeDomain(window.data()));
    }
    if (df.size() < 4)
        return 0;
    // The first two values hold the start-up of the function, not the music.
    std::vector<double> used(df.begin() + 2, df.end()), tempi, beats;
    std::vector<double> periods(used.size(), 0.0); // filled in place, one period per value
    TempoTrackV2 tracker(float(info.samplerate), kStep);
    tracker.calculateBeatPeriod(used, periods, tempi);
    tracker.calculateBeats(used, periods, beats);
    for (double b : beats)
        std::printf("%.4f\n", (b + 2) * kStep / double(info.samplerate));
    return 0;
}
