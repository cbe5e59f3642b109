// The beat corpus table: generates the clips (once) into a folder, the
// synthesised ones and those made from Debian packages (external.h), runs both
// detection modes over each clip through the file analysis, aubio's beat
// tracker in two settings and the Queen Mary tracker (bench_beat_qm) on the
// same files, scores everything against the true beat times and prints one
// table, a summary per detector and the CPU figures.
//   bench_beat [--corpus DIR] [--only NAME] [--no-aubio] [--synthetic] [--detector NAME] [--beats]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Analysis.h"
#include "corpus.h"
#include "external.h"
#include "score.h"
#include "gx_audio.h"

#include <sndfile.h>
#include <functional>

using namespace beatbench;

namespace {
// One detector's answer for one clip. Beat i, tempo point i and bar place i belong together when
// RunOurs fills them; barBeats stays empty for the command-line trackers, which DownbeatShare
// takes as not judged. Their busySeconds and ticks stay 0 too, and that keeps them out of the CPU
// lines at the end.
struct TRun {
    std::string who;
    std::vector<double> beats;
    std::vector<TTempoPoint> tempo;
    std::vector<int> barBeats; // 1..4 with each beat, 0 unknown; empty for a tracker without bars
    double busySeconds = 0;
    long ticks = 0;
};

// Runs the command through the shell and collects its standard output. Each entry keeps its
// newline, and output beyond 511 characters on a line comes back in pieces. The exit status is
// dropped, so a tool that fails looks like one that found no beats.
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

// The options go into the command as they are, so that the shell splits them into separate words,
// while the path goes through ShellWord to stay one word. atof stops after the leading number, so
// the newline left by Lines needs no trimming.
TRun RunAubio(const std::string &wav, const std::string &options, const std::string &who)
{
    TRun r;
    r.who = who;
    for (const std::string &l : Lines("aubio beat " + options + " " + ShellWord(wav) + " 2>/dev/null"))
        r.beats.push_back(std::atof(l.c_str()));
    // Just the beat times are taken from the tool, so the tempo points that the score needs are
    // worked out from them.
    r.tempo = TempoFromBeats(r.beats);
    return r;
}

TRun RunQm(const std::string &tool, const std::string &wav)
{
    TRun r;
    r.who = "qm (offline)";
    for (const std::string &l : Lines(ShellWord(tool) + " " + ShellWord(wav) + " 2>/dev/null"))
        r.beats.push_back(std::atof(l.c_str()));
    r.tempo = TempoFromBeats(r.beats);
    return r;
}

// Runs one of the two detection modes in this process, which is why it alone can report busy time
// and ticks. A file that cannot be opened still answers a run with its name and no beats, so the
// clip keeps its row in the table.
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
    // The three lists grow together, one entry per beat, because the printing under --beats and
    // DownbeatShare look up tempo and bar place by the beat's index.
    for (const TAnalysedBeat &b : a.beats) {
        r.beats.push_back(b.seconds);
        // The analysis gives the tempo in tenths of a BPM: 1285 becomes 128.5.
        r.tempo.push_back({b.seconds, b.tempo / 10.0});
        r.barBeats.push_back(b.barBeat);
    }
    r.busySeconds = a.busySeconds;
    r.ticks = a.ticks;
    return r;
}

// A clip of either corpus as the table judges it.
struct TBenchClip {
    std::string name, description, how, wav;
    std::vector<double> beats;
    double seconds = 0;
    // When false, the clip is left out of the lock times, the octave count and the downbeat share.
    bool steady = true;
    // Second at which the tempo changes; negative means it does not, and the re-lock column then
    // stays blank.
    double changeAt = -1;
    int beatsPerBar = 4;
};

// Share of the true downbeats after the first 8 bars whose beat (within +-70 ms)
// was announced as beat 1 of its bar; -1 when not judged.
double DownbeatShare(const TBenchClip &clip, const TRun &run)
{
    // The share needs announced bar places, four beats to the bar and a steady tempo. The -1 keeps
    // the clip out of the means, where a 0 would count as all wrong.
    if (run.barBeats.empty() || clip.beatsPerBar != 4 || !clip.steady)
        return -1;
    int judged = 0, right = 0;
    // True beat 0 is taken as a downbeat, so with four beats to the bar the judged ones are 32,
    // 36, 40 and so on. A clip of 32 beats or fewer has none and ends as not judged.
    for (size_t k = size_t(8 * clip.beatsPerBar); k < clip.beats.size(); k += size_t(clip.beatsPerBar)) {
        ++judged;
        // The first announced beat inside the window decides and the search stops there. If none
        // falls inside, the downbeat has already been counted as judged and so counts as missed.
        for (size_t j = 0; j < run.beats.size(); ++j)
            if (std::abs(run.beats[j] - clip.beats[k]) <= 0.07) {
                right += run.barBeats[j] == 1;
                break;
            }
    }
    return judged ? double(right) / judged : -1;
}

// What one detector gathers over the clips, for its line in the summary. Lists such as downbeat
// and relock hold entries just for the clips where that figure applies, so their lengths differ
// and each mean divides by its own list's size.
struct TTotals {
    std::vector<double> f, lock;
    // Above any possible F, so the first clip scored replaces it and sets lowestClip.
    double lowest = 2;
    std::string lowestClip;
    int atLeast90 = 0, clips = 0, octaveClips = 0, relockMissed = 0;
    std::vector<double> downbeat;
    std::vector<double> relock;
    // Per judged clip: its name, F and downbeat share, for the halves below.
    struct TBar {
        std::string clip;
        double f, downbeat;
    };
    std::vector<TBar> bars;
};

// The family of a clip: the prefix of its name (sp_, gm_, lmms_), or the
// synthesised clips.
std::string Family(const std::string &name)
{
    const size_t u = name.find('_');
    const std::string prefix = u == std::string::npos ? "" : name.substr(0, u);
    // Other prefixes do not count as a family: house_120 has the prefix house and lands in synth,
    // as does a name without an underscore.
    return prefix == "sp" || prefix == "gm" || prefix == "lmms" ? prefix : "synth";
}

// Tuning and held-out halves: the clips of each family by name, alternately.
std::map<std::string, bool> HeldOut(const std::vector<std::string> &names)
{
    std::map<std::string, std::vector<std::string>> families;
    for (const std::string &n : names)
        families[Family(n)].push_back(n);
    std::map<std::string, bool> held;
    for (auto &[family, members] : families) {
        // Sorting makes the split depend on the names and not on the order of the corpus: of a, b
        // and c, b is held out. Adding or renaming a clip can move the later ones of its family to
        // the other half.
        std::sort(members.begin(), members.end());
        for (size_t i = 0; i < members.size(); ++i)
            held[members[i]] = i % 2 == 1;
    }
    return held;
}

std::string Seconds(double s)
{
    // Negative is the mark for a lock that did not happen; 0 is a real time and prints as 0.0.
    if (s < 0)
        return "never";
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", s);
    return b;
}

// Takes a copy, so sorting leaves the caller's list in order. With an even count it picks the
// upper of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives -1.
double MedianOf(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// No rhythm: house_120's first 10 s, 20 s of a sound without rhythm, then
// house_120's first 10 s again. Prints, per detector, the beats announced more
// than 2 s into the stretch and the lock time after the music's return.
void NoRhythmTable(const std::string &folder, const std::vector<TBenchClip> &clips, bool aubio,
                   const std::string &detector)
{
    const auto house = std::find_if(clips.begin(), clips.end(), [](const TBenchClip &c) { return c.name == "house_120"; });
    if (house == clips.end())
        return;
    SF_INFO info{};
    SNDFILE *in = sf_open(house->wav.c_str(), SFM_READ, &info);
    if (!in || info.channels != 1)
        return;
    // Ten seconds of mono, so one frame is one float and the buffer size can serve as the frame
    // count. If fewer frames are read, the rest stays zero.
    std::vector<float> music(size_t(10 * info.samplerate));
    sf_readf_float(in, music.data(), sf_count_t(music.size()));
    sf_close(in);
    const int rate = info.samplerate;
    // The fixed seed gives the same noise on each run of the program, so the tables can be
    // compared. The state carries on from one stretch to the next, so reordering the stretches
    // changes their samples.
    uint32_t state = 22222;
    auto white = [&state] {
        // The unsigned product wraps at 32 bits, which the generator relies on. Read as signed and
        // divided by 2 to the 31st, the state spans -1 to 1.
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state)) / 2147483648.0f;
    };
    // Memory of the brown noise: each sample keeps 0.995 of the last and adds a little white
    // noise, so its samples must be asked for in order.
    float pink = 0;
    struct TStretch {
        const char *name;
        std::function<float(size_t)> sample;
    };
    const TStretch stretches[] = {
        {"digital silence", [](size_t) { return 0.0f; }},
        {"hiss at -54 dBFS", [&](size_t) { return 0.002f * white(); }},
        {"100 Hz sine at -6 dBFS", [&](size_t i) { return 0.5f * float(std::sin(2 * M_PI * 100 * double(i) / rate)); }},
        {"white noise at -10 dBFS", [&](size_t) { return 0.3f * white(); }},
        {"brown noise at -20 dBFS", [&](size_t) { pink = 0.995f * pink + 0.01f * white(); return pink; }},
    };
    std::printf("\nNo rhythm: 10 s of house_120, 20 s without rhythm, house_120 again\n\n");
    std::printf("| stretch | detector | beats after 2 s of it | lock s after the music's return |\n|---|---|---|---|\n");
    // These follow from the lengths put together below, 10 s of music and 20 s of stretch; change
    // them together.
    const double quietFrom = 10, musicFrom = 30;
    for (const TStretch &st : stretches) {
        std::vector<float> all = music;
        for (size_t i = 0; i < size_t(20 * rate); ++i)
            all.push_back(st.sample(i));
        all.insert(all.end(), music.begin(), music.end());
        // Each stretch overwrites the same file, so all detectors must have run on it before the
        // next one is written.
        const std::string wav = folder + "/norhythm.wav";
        if (!WriteWav(wav, all))
            return;
        // The music returns from its own start, so its true beats are the first ten seconds'
        // shifted by 30: a beat at 0.5 s is expected at 30.5 s.
        std::vector<double> truth;
        for (double b : house->beats)
            if (b < 10)
                truth.push_back(b + musicFrom);
        std::vector<TRun> runs;
        if (detector.empty() || detector == "spec")
            runs.push_back(RunOurs(wav, TDetectionMode::Bass));
        if (detector.empty() || detector == "tracker")
            runs.push_back(RunOurs(wav, TDetectionMode::Tracker));
        if (aubio && detector.empty()) {
            runs.push_back(RunAubio(wav, "", "aubio"));
            runs.push_back(RunAubio(wav, "-B 512 -H 256", "aubio -B 512 -H 256"));
        }
        for (const TRun &run : runs) {
            // Counts beats between 12 and 30 s; the first two seconds are left for a detector to
            // let go of the old beat.
            const long during = std::count_if(run.beats.begin(), run.beats.end(),
                                              [&](double b) { return b > quietFrom + 2 && b < musicFrom; });
            // Starting 0.1 s early keeps a beat announced slightly ahead of the first true one.
            // Such a beat, say at 29.95 s, is also in the count above.
            std::vector<double> after;
            for (double b : run.beats)
                if (b >= musicFrom - 0.1)
                    after.push_back(b);
            // Just the lock time is printed from this score, so no tempo points are handed over,
            // and the true tempo is a constant 120. The clip ends at 40 s and has no tempo change.
            const TScore sc = Score(truth, after, {}, [](double) { return 120.0; }, musicFrom + 10, -1);
            std::printf("| %s | %s | %ld | %s |\n", st.name, run.who.c_str(), during,
                        Seconds(sc.beatLockSeconds).c_str());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder = "beat-corpus", only;
    std::string detector; // only this row, when given
    bool aubio = true, printBeats = false, external = true;
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value matches only when another argument follows; as the last
        // word it falls through to the usage message and exit code 2.
        if (!std::strcmp(argv[i], "--corpus") && i + 1 < argc)
            folder = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-aubio"))
            aubio = false;
        else if (!std::strcmp(argv[i], "--synthetic"))
            external = false;
        else if (!std::strcmp(argv[i], "--detector") && i + 1 < argc)
            detector = argv[++i];
        else if (!std::strcmp(argv[i], "--beats"))
            printBeats = true;
        else {
            std::fprintf(stderr, "usage: bench_beat [--corpus DIR] [--only NAME] [--no-aubio] [--synthetic] [--detector NAME] [--beats]\n");
            return 2;
        }
    }
    if (aubio && !HaveAubio()) {
        std::fprintf(stderr, "bench_beat: aubio not found (Debian package aubio-tools); its rows are left out\n");
        aubio = false;
    }
    // The Queen Mary tool is looked for beside this program, so both must be built into the same
    // folder.
    const std::string qm = (std::filesystem::path(argv[0]).parent_path() / "bench_beat_qm").string();
    const bool haveQm = std::filesystem::exists(qm);
    if (!haveQm)
        std::fprintf(stderr, "bench_beat: bench_beat_qm not built (Debian package libqm-dsp-dev); its rows are left out\n");
    std::filesystem::create_directories(folder);

    // The synthesised clips, written once, then the clips made from Debian packages.
    std::vector<TBenchClip> clips;
    for (const TClip &clip : Corpus()) {
        if (!only.empty() && clip.name != only)
            continue;
        const std::string wav = folder + "/" + clip.name + ".wav";
        // An existing file is used as it is, while the true beats come from the current Corpus.
        // After changing a clip's notes or Render, delete the old file, or the new beats are
        // judged against the old sound.
        if (!std::filesystem::exists(wav)) {
            const auto samples = Render(clip.notes, clip.tempo, clip.seconds, 0.04, 77);
            if (!WriteWav(wav, samples)) {
                std::fprintf(stderr, "bench_beat: cannot write %s\n", wav.c_str());
                return 1;
            }
        }
        // Filled by position, so the order must follow the fields of TBenchClip.
        clips.push_back({clip.name, clip.description, "synthesised by bench_beat", wav, clip.beats, clip.seconds,
                         clip.steady, clip.changeAt, 4});
    }
    // The --only filter works on what ExternalCorpus answers, so that call is made for the whole
    // external corpus even when one clip is wanted; --synthetic avoids it.
    if (external)
        for (const TExternalClip &c : ExternalCorpus(folder + "/packages"))
            if (only.empty() || c.name == only)
                clips.push_back({c.name, c.description, c.how, c.wav, c.beats, c.seconds, c.steady, c.changeAt,
                                 c.beatsPerBar});

    std::printf("| clip | detector | F | CMLt | AMLt | lock s | re-lock s | median ms | octave beats | downbeat |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    std::map<std::string, std::pair<double, long>> cpu;
    std::map<std::string, TTotals> totals;
    // Detectors in the order they first appeared, since the maps sort by name.
    std::vector<std::string> order;
    double worstMargin = 1, totalSeconds = 0;
    std::string worstMarginClip;
    for (const TBenchClip &clip : clips) {
        totalSeconds += clip.seconds;
        // Compares the whole row name, so --detector aubio picks the default setting and not the
        // row with -B 512 -H 256.
        auto wanted = [&](const char *who) { return detector.empty() || detector == who; };
        std::vector<TRun> runs;
        if (wanted("spec"))
            runs.push_back(RunOurs(clip.wav, TDetectionMode::Bass));
        if (wanted("tracker"))
            runs.push_back(RunOurs(clip.wav, TDetectionMode::Tracker));
        if (aubio && wanted("aubio"))
            runs.push_back(RunAubio(clip.wav, "", "aubio"));
        if (aubio && wanted("aubio -B 512 -H 256"))
            runs.push_back(RunAubio(clip.wav, "-B 512 -H 256", "aubio -B 512 -H 256"));
        if (haveQm && wanted("qm (offline)"))
            runs.push_back(RunQm(qm, clip.wav));
        double trackerF = 0, bestAubio = 0;
        for (const TRun &run : runs) {
            const TScore s = Score(clip.beats, run.beats, run.tempo,
                                   [&](double t) { return BpmFromBeats(clip.beats, t); }, clip.seconds, clip.changeAt);
            const double downbeat = DownbeatShare(clip, run);
            char down[16] = "";
            if (downbeat >= 0)
                std::snprintf(down, sizeof down, "%.0f %%", 100 * downbeat);
            std::printf("| %s | %s | %.3f | %.3f | %.3f | %s | %s | %+.0f | %d | %s |\n", clip.name.c_str(),
                        run.who.c_str(), s.f, s.cmlt, s.amlt, Seconds(s.beatLockSeconds).c_str(),
                        clip.changeAt >= 0 ? Seconds(s.relockSeconds).c_str() : "", s.medianErrorMs,
                        clip.steady ? s.octaveBeats : 0, down);
            // Must come before the lookup below, which creates the entry; after it, no detector
            // would be added to the order and the summary would be empty.
            if (!totals.count(run.who))
                order.push_back(run.who);
            TTotals &t = totals[run.who];
            t.f.push_back(s.f);
            if (downbeat >= 0) {
                t.downbeat.push_back(downbeat);
                t.bars.push_back({clip.name, s.f, downbeat});
            }
            ++t.clips;
            t.atLeast90 += s.f >= 0.90;
            if (s.f < t.lowest) {
                t.lowest = s.f;
                t.lowestClip = clip.name;
            }
            if (clip.steady) {
                // A clip without a lock gets a huge time instead of being dropped, so it sorts
                // last in the median and counts as slow: 1.2, 2.0 and never give a median of 2.0
                // and one lock above 3 s.
                t.lock.push_back(s.beatLockSeconds < 0 ? 1e9 : s.beatLockSeconds);
                t.octaveClips += s.octaveBeats > 2;
            }
            if (clip.changeAt >= 0) {
                if (s.relockSeconds < 0)
                    ++t.relockMissed;
                else
                    t.relock.push_back(s.relockSeconds);
            }
            if (run.who == "tracker")
                trackerF = s.f;
            // A search from position 0 can match only at the start, so this takes in both aubio
            // settings and keeps the better F.
            if (run.who.rfind("aubio", 0) == 0)
                bestAubio = std::max(bestAubio, s.f);
            cpu[run.who].first += run.busySeconds;
            cpu[run.who].second += run.ticks;
            if (printBeats)
                for (size_t i = 0; i < run.beats.size(); ++i) {
                    // The bar place announced, and the reference's at the nearest true beat within 70 ms.
                    int truth = 0;
                    // Places count from 1: in a bar of four, beat 5 counted from 0 gives place 2.
                    // A 0 means no true beat lies within the window, and the max keeps the
                    // remainder from dividing by zero.
                    for (size_t k = 0; k < clip.beats.size(); ++k)
                        if (std::abs(clip.beats[k] - run.beats[i]) <= 0.07)
                            truth = int(k % size_t(std::max(1, clip.beatsPerBar))) + 1;
                    std::printf("    %s %.3f %.1f bar %d ref %d\n", run.who.c_str(), run.beats[i],
                                i < run.tempo.size() ? run.tempo[i].bpm : 0.0,
                                i < run.barBeats.size() ? run.barBeats[i] : 0, truth);
                }
        }
        // Needs both sides: with --detector one of them would not have run and would stand at 0. A
        // tracker F of 0.95 against aubio's 0.90 and 0.97 gives -0.02.
        if (aubio && detector.empty() && trackerF - bestAubio < worstMargin) {
            worstMargin = trackerF - bestAubio;
            worstMarginClip = clip.name;
        }
        // Shows each clip's rows as soon as they are done, also when the output goes to a pipe or
        // a file.
        std::fflush(stdout);
    }

    std::printf("\n%zu clips, %.1f minutes\n\n", clips.size(), totalSeconds / 60);
    std::printf("| detector | mean F | lowest F (clip) | clips F >= 0.90 | median lock s (steady) | locks > 3 s | "
                "octave runs > 2 beats | re-lock s | downbeat (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string &who : order) {
        const TTotals &t = totals[who];
        double mean = 0;
        for (double f : t.f)
            mean += f;
        mean /= std::max<size_t>(1, t.f.size());
        const int slow = int(std::count_if(t.lock.begin(), t.lock.end(), [](double l) { return l > 3.0; }));
        // The times come first, then one "never" for each miss, as in "2.1, 4.0, never".
        std::string relock;
        for (double r : t.relock)
            relock += (relock.empty() ? "" : ", ") + Seconds(r);
        for (int i = 0; i < t.relockMissed; ++i)
            relock += (relock.empty() ? "" : ", ") + std::string("never");
        const double medianLock = MedianOf(t.lock);
        char down[16] = "";
        if (!t.downbeat.empty()) {
            double sum = 0;
            for (double d : t.downbeat)
                sum += d;
            // A mean over clips: a short clip weighs as much as a long one.
            std::snprintf(down, sizeof down, "%.0f %%", 100 * sum / double(t.downbeat.size()));
        }
        std::printf("| %s | %.3f | %.3f (%s) | %d of %d | %s | %d | %d | %s | %s |\n", who.c_str(), mean, t.lowest,
                    t.lowestClip.c_str(), t.atLeast90, t.clips, medianLock >= 1e8 ? "never" : Seconds(medianLock).c_str(),
                    slow, t.octaveClips, relock.c_str(), down);
    }
    // The downbeat depends on the beats: judged again where the beats are
    // right (F >= 0.90), on the tuning and the held-out half of the clips.
    std::vector<std::string> names;
    for (const TBenchClip &clip : clips)
        names.push_back(clip.name);
    const std::map<std::string, bool> held = HeldOut(names);
    bool barHeader = false;
    for (const std::string &who : order) {
        const TTotals &t = totals[who];
        if (t.bars.empty())
            continue;
        // Printed with the first detector that has judged bars, so a run without any leaves out
        // the whole section.
        if (!barHeader) {
            std::printf("\nDownbeat (mean share of the bars; clips judged), all clips and those with F >= 0.90; "
                        "tuning and held-out halves (the clips of each family alternately by name)\n\n");
            std::printf("| detector | half | all clips | clips F >= 0.90 |\n|---|---|---|---|\n");
            barHeader = true;
        }
        // Three passes over the same clips: 0 takes all, 1 the tuning half, 2 the held-out half.
        // The lookup by name finds every clip, as both lists come from the same clips.
        for (int half = 0; half < 3; ++half) {
            double sumAll = 0, sumGood = 0;
            int all = 0, good = 0;
            for (const TTotals::TBar &b : t.bars) {
                if (half > 0 && held.at(b.clip) != (half == 2))
                    continue;
                sumAll += b.downbeat;
                ++all;
                if (b.f >= 0.90) {
                    sumGood += b.downbeat;
                    ++good;
                }
            }
            // The counts in brackets tell a true 0 % from a group without clips, which prints as 0
            // % (0).
            std::printf("| %s | %s | %.0f %% (%d) | %.0f %% (%d) |\n", who.c_str(),
                        half == 0 ? "all" : half == 1 ? "tuning" : "held-out", all ? 100 * sumAll / all : 0.0, all,
                        good ? 100 * sumGood / good : 0.0, good);
        }
    }
    if (barHeader) {
        std::string list;
        for (const auto &[name, out] : held)
            if (out)
                list += (list.empty() ? "" : ", ") + name;
        std::printf("\nheld-out: %s\n", list.c_str());
    }
    if (only.empty())
        NoRhythmTable(folder, clips, aubio, detector);
    if (aubio && detector.empty())
        std::printf("\nTracker minus the better aubio setting, worst clip: %+.3f (%s)\n", worstMargin,
                    worstMarginClip.c_str());
    std::printf("\n");
    // For example, 0.02 busy seconds over 4000 ticks are 5 us per tick, which is 0.10 % of the 5
    // ms that a tick lasts.
    for (const auto &[who, c] : cpu)
        if (c.second > 0)
            std::printf("%s: %.1f us per 5 ms tick (FFT and detection) = %.2f %% of one core\n", who.c_str(),
                        1e6 * c.first / double(c.second), 100 * c.first / double(c.second) / 0.005);
    return 0;
}
