// The beat corpus table: generates the clips (once) into a folder, runs both
// detection modes over each clip through the file analysis, runs aubio's beat
// and tempo tools on the same files, scores everything against the true beat
// times and prints one table, then the timing and CPU figures.
//   bench_beat [--corpus DIR] [--only NAME] [--no-aubio] [--beats]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Analysis.h"
#include "corpus.h"
#include "score.h"
#include "gx_audio.h"

using namespace beatbench;

namespace {
struct TRun {
    std::string who;
    std::vector<double> beats;
    std::vector<TTempoPoint> tempo;
    double globalBpm = -1;
    double busySeconds = 0;
    long ticks = 0;
};

std::vector<std::string> Lines(const std::string &command)
{
    std::vector<std::string> lines;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        lines.emplace_back(buf);
    pclose(p);
    return lines;
}

bool HaveAubio()
{
    return std::system("command -v aubio >/dev/null 2>&1") == 0;
}

TRun RunAubio(const std::string &wav)
{
    TRun r;
    r.who = "aubio";
    for (const std::string &l : Lines("aubio beat '" + wav + "' 2>/dev/null"))
        r.beats.push_back(std::atof(l.c_str()));
    r.tempo = TempoFromBeats(r.beats);
    for (const std::string &l : Lines("aubio tempo '" + wav + "' 2>/dev/null"))
        if (l.find("bpm") != std::string::npos)
            r.globalBpm = std::atof(l.c_str());
    return r;
}

TRun RunOurs(const std::string &wav, TDetectionMode mode)
{
    TRun r;
    r.who = DetectionModeName(mode);
    std::string error;
    auto file = gx::audio::TFileAnalysis::Open(wav, 1, &error);
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", wav.c_str(), error.c_str());
        return r;
    }
    auto detection = MakeDetection(mode);
    const TAnalysisResult a = Analyse(*file, *detection);
    for (const TAnalysedBeat &b : a.beats) {
        r.beats.push_back(b.seconds);
        r.tempo.push_back({b.seconds, b.tempo / 10.0});
    }
    r.busySeconds = a.busySeconds;
    r.ticks = a.ticks;
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    std::string folder = "beat-corpus", only;
    bool aubio = true, printBeats = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--corpus") && i + 1 < argc)
            folder = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-aubio"))
            aubio = false;
        else if (!std::strcmp(argv[i], "--beats"))
            printBeats = true;
        else {
            std::fprintf(stderr, "usage: bench_beat [--corpus DIR] [--only NAME] [--no-aubio] [--beats]\n");
            return 2;
        }
    }
    if (aubio && !HaveAubio()) {
        std::fprintf(stderr, "bench_beat: aubio not found (Debian package aubio-tools); its rows are left out\n");
        aubio = false;
    }
    std::filesystem::create_directories(folder);

    std::printf("| clip | detector | F | P | R | CMLt | AMLt | tempo ok | lock s | median ms | early ms | late ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::map<std::string, std::pair<double, long>> cpu;
    std::map<std::string, std::vector<double>> allErrors;
    for (const TClip &clip : Corpus()) {
        if (!only.empty() && clip.name != only)
            continue;
        const std::string wav = folder + "/" + clip.name + ".wav";
        if (!std::filesystem::exists(wav)) {
            const auto samples = Render(clip.notes, clip.tempo, clip.seconds, 0.04, 77);
            if (!WriteWav(wav, samples)) {
                std::fprintf(stderr, "bench_beat: cannot write %s\n", wav.c_str());
                return 1;
            }
            if (FILE *f = std::fopen((folder + "/" + clip.name + ".beats").c_str(), "w")) {
                for (double b : clip.beats)
                    std::fprintf(f, "%.4f\n", b);
                std::fclose(f);
            }
        }
        std::vector<TRun> runs = {RunOurs(wav, TDetectionMode::Bass), RunOurs(wav, TDetectionMode::Tracker)};
        if (aubio)
            runs.push_back(RunAubio(wav));
        for (const TRun &run : runs) {
            const TScore s = Score(clip.beats, run.beats, run.tempo,
                                   [&](double t) { return clip.tempo.BpmAt(t); }, clip.seconds, clip.changeAt);
            char lock[16];
            if (s.lockSeconds < 0)
                std::snprintf(lock, sizeof lock, "never");
            else
                std::snprintf(lock, sizeof lock, "%.1f", s.lockSeconds);
            std::printf("| %s | %s | %.3f | %.3f | %.3f | %.3f | %.3f | %.0f %% | %s | %+.0f | %+.0f | %+.0f |\n",
                        clip.name.c_str(), run.who.c_str(), s.f, s.precision, s.recall, s.cmlt, s.amlt,
                        100 * s.tempoShare, lock, s.medianErrorMs, s.worstEarlyMs, s.worstLateMs);
            if (run.globalBpm >= 0)
                std::printf("|  | aubio tempo: %.1f BPM |||||||||||\n", run.globalBpm);
            cpu[run.who].first += run.busySeconds;
            cpu[run.who].second += run.ticks;
            if (printBeats)
                for (size_t i = 0; i < run.beats.size(); ++i)
                    std::printf("    %s %.3f %.1f\n", run.who.c_str(), run.beats[i],
                                i < run.tempo.size() ? run.tempo[i].bpm : 0.0);
        }
        std::fflush(stdout);
    }
    std::printf("\n");
    for (const auto &[who, c] : cpu)
        if (c.second > 0)
            std::printf("%s: %.1f us per 5 ms tick (FFT and detection) = %.2f %% of one core\n", who.c_str(),
                        1e6 * c.first / double(c.second), 100 * c.first / double(c.second) / 0.005);
    return 0;
}
