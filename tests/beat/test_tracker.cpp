// The Tracker heard through the real FFT of the audio capture library: where
// its beats land against beats known exactly, and its tempo estimator's
// smoothing called directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Analysis.h"
#include "TBeatTracker.h"
#include "TTempoEstimator.h"
#include "click_track.h"
#include "drum_pattern.h"
#include "sound_files.h"

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gx-tracker-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The seconds at which the Tracker announced beats over the file.
std::vector<double> TrackerBeats(const std::string &path)
{
    std::string error;
    auto file = gx::audio::TFileAnalysis::Open(path, 1, &error);
    EXPECT_TRUE(file) << error;
    if (!file)
        return {};
    TBeatTracker tracker;
    std::vector<double> beats;
    for (const TAnalysedBeat &b : Analyse(*file, tracker).beats)
        beats.push_back(b.seconds);
    return beats;
}

std::vector<double> TrackerBeats(const TempFolder &folder, const std::vector<float> &samples)
{
    const std::string path = folder.File("pattern.wav");
    EXPECT_TRUE(gxtest::WriteSoundFile(path, 44100, 1, long(samples.size()),
                                       [&](long f, int) { return samples[size_t(f)]; }));
    return TrackerBeats(path);
}

struct TMatch {
    std::vector<double> offsets; // announced minus true beat, seconds, for each matched announced beat
    int announced = 0;           // announced beats judged
    int truths = 0, found = 0;   // true beats judged, and those an announced beat matched
};

// Beats from `from` seconds to the last true beat, each matched to the nearest
// true beat within +-70 ms (the tail after the last true beat holds no beats to find).
TMatch Match(const std::vector<double> &truth, const std::vector<double> &announced, double from)
{
    constexpr double kWindow = 0.070;
    TMatch m;
    for (double b : announced) {
        if (b < from || truth.empty() || b > truth.back() + 0.1)
            continue;
        ++m.announced;
        const auto nearest = std::min_element(truth.begin(), truth.end(),
                                              [b](double x, double y) { return std::abs(x - b) < std::abs(y - b); });
        if (nearest != truth.end() && std::abs(*nearest - b) <= kWindow)
            m.offsets.push_back(b - *nearest);
    }
    for (double t : truth) {
        if (t < from || t > truth.back() - 0.5)
            continue;
        ++m.truths;
        m.found += std::any_of(announced.begin(), announced.end(), [t](double b) { return std::abs(b - t) <= kWindow; });
    }
    return m;
}

double Mean(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0 : s / double(v.size());
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A constant shift of the announce time (the analysis delay added, not taken
// off) keeps every beat near its click; the mean signed offset shows it.
TEST(TrackerTiming, BeatsAreAnnouncedOnTheClicksNotAfterThem)
{
    TempFolder folder;
    for (double bpm : {120.0, 97.0, 140.0}) {
        const std::vector<double> clicks = ClickTimes(bpm, 20, 0.37);
        const std::string path = folder.File("clicks.wav");
        ASSERT_TRUE(WriteClickTrack(path, clicks, 20));
        const TMatch m = Match(clicks, TrackerBeats(path), 4.0);
        ASSERT_GT(m.truths, 20) << bpm;
        EXPECT_GE(m.found, m.truths - 1) << bpm << " BPM: clicks without a beat";
        EXPECT_EQ(int(m.offsets.size()), m.announced) << bpm << " BPM: beats away from every click";
        EXPECT_NEAR(1000 * Mean(m.offsets), 0.0, 5.0) << bpm << " BPM: mean signed offset, ms";
    }
}

// The announce time follows the clock the caller passes, not the tick count:
// ticks 2 to 9 ms apart (a busy window timer) still put the beats on the
// clicks, each on the first tick at or after its time.
TEST(TrackerTiming, IrregularTicksStillAnnounceOnTime)
{
    TempFolder folder;
    const std::vector<double> clicks = ClickTimes(120, 20, 0.37);
    const std::string path = folder.File("clicks.wav");
    ASSERT_TRUE(WriteClickTrack(path, clicks, 20));
    std::string error;
    auto file = gx::audio::TFileAnalysis::Open(path, 1, &error);
    ASSERT_TRUE(file) << error;
    TBeatTracker tracker;
    std::vector<float> fft(gx::audio::kMaxFftSamples);
    std::vector<double> beats;
    uint32_t jitter = 7;
    constexpr int64_t kOrigin = 5000000; // the clock is a steady clock's, not the file's
    for (double ms = 0;;) {
        jitter = jitter * 1103515245u + 12345u;
        const double step = 2.0 + double((jitter >> 16) % 8); // 2..9 ms
        if (!file->Advance(size_t(std::llround(step * 44.1))))
            break;
        ms = file->Position() * 1000.0;
        const int got = file->GetFft(fft.data(), fft.size(), tracker.FftCode());
        ASSERT_GT(got, 0);
        if (tracker.Tick(fft.data(), got, kOrigin + int64_t(std::llround(ms))).beat)
            beats.push_back(ms / 1000.0);
    }
    const TMatch m = Match(clicks, beats, 4.0);
    ASSERT_GT(m.truths, 20);
    EXPECT_GE(m.found, m.truths - 1) << "clicks without a beat";
    EXPECT_EQ(int(m.offsets.size()), m.announced) << "beats away from every click";
    // A tick comes at most 9 ms after a beat's time: late by half of that on average.
    EXPECT_NEAR(1000 * Mean(m.offsets), 0.0, 6.0) << "mean signed offset, ms";
}

// Kicks that fall between the beats (syncopated) or just before them
// (anticipated) must not pull the beats onto themselves.
TEST(TrackerPhase, KicksOffTheBeatLeaveTheBeatsOnTheBeat)
{
    struct TCase {
        const char *what;
        double bpm;
        TDrumPattern pattern;
    };
    const TCase cases[] = {
        {"syncopated kick: 1, the and of 2, the and of 3", 100,
         {"X.....X...X.....", "....X.......X...", "x.x.x.x.x.x.x.x.", ""}},
        {"syncopated kick with its bass, sixteenth hats", 120,
         {"X.....X...X.....", "....X.......X...", "xxxxxxxxxxxxxxxx", "X.....X...X....."}},
        {"kick and bass anticipating beats 2 to 4 by a sixteenth", 95,
         {"X..X...X...X....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X..X...X...X...."}},
    };
    TempFolder folder;
    for (const TCase &c : cases) {
        constexpr int kBars = 14;
        constexpr double kFirst = 0.5;
        const std::vector<double> truth = PatternBeats(c.bpm, kBars, kFirst);
        const std::vector<double> beats = TrackerBeats(folder, RenderPattern(c.pattern, c.bpm, kBars, kFirst));
        const TMatch m = Match(truth, beats, 8.0);
        ASSERT_GT(m.truths, 10) << c.what;
        EXPECT_GE(double(m.found), 0.9 * m.truths) << c.what << ": beats found";
        EXPECT_GE(double(m.offsets.size()), 0.9 * m.announced) << c.what << ": beats on the beat";
        EXPECT_NEAR(1000 * Median(m.offsets), 0.0, 25.0) << c.what << ": median offset, ms";
    }
}

// A four-to-the-floor kick with open hats and a loud bass note on every
// off-beat: the low band rises more on the off-beats, but the beats are where
// most bands rise together, on the kick and the claps.
TEST(TrackerPhase, ALoudOffBeatBassLeavesTheBeatsOnTheKick)
{
    constexpr double kBpm = 124, kFirst = 0.5;
    constexpr int kBars = 16;
    const TDrumPattern house{"X...X...X...X...", "....X.......X...", "..X...X...X...X.", ""};
    std::vector<float> samples = RenderPattern(house, kBpm, kBars, kFirst);
    // The bass: 55 Hz and three overtones, struck hard on each off-beat, twice as loud as the kick.
    const double beat = 60.0 / kBpm;
    for (int b = 0; b < kBars * 4; ++b) {
        const size_t start = size_t(std::llround((kFirst + (b + 0.5) * beat) * 44100));
        for (size_t i = 0; i < size_t(0.8 * beat * 44100) && start + i < samples.size(); ++i) {
            const double t = double(i) / 44100;
            double bass = 0;
            for (int h = 1; h <= 4; ++h)
                bass += std::sin(2 * M_PI * 55 * h * t) / h;
            samples[start + i] += float(bass * std::min(1.0, t / 0.002) * std::exp(-t / 0.15));
        }
    }
    for (float &s : samples)
        s *= 0.6f; // no clipping: its distortion would rise in every band
    TempFolder folder;
    const std::vector<double> truth = PatternBeats(kBpm, kBars, kFirst);
    const TMatch m = Match(truth, TrackerBeats(folder, samples), 8.0);
    ASSERT_GT(m.truths, 20);
    EXPECT_GE(double(m.found), 0.9 * m.truths) << "beats found";
    EXPECT_GE(double(m.offsets.size()), 0.9 * m.announced) << "beats on the kick, not on the bass";
}

// Syncopated kicks and ghost notes, whose first seconds fold about as well at
// one and a half beats as at one: the tempo is right and the beats are on the
// beat within 3 s of the first beat.
TEST(TrackerTempo, BrokenBeatsLockWithinThreeSeconds)
{
    struct TCase {
        const char *what;
        double bpm;
        TDrumPattern pattern;
    };
    const TCase cases[] = {
        {"half-time, two bars", 140, {"X.........X.....X......xX.x.....", "........X...............X.......", "x.x.x.x.x.x.x.x.", "X.........X....."}},
        {"funk, ghost snares", 104, {"X..x..x...X..x..", "....X..x.x..X..x", "xxxxxxxxxxxxxxxx", "X..x..x...X..x.."}},
        {"hip-hop, syncopated kick", 88, {"X......xX.x.....", "....X.......X...", "xxxxxxxxxxxxxxxx", "X......X.X......"}},
        {"drum and bass two-step", 172, {"X.........X.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X.........X....."}},
    };
    TempFolder folder;
    for (const TCase &c : cases) {
        constexpr int kBars = 8;
        constexpr double kFirst = 0.5;
        const std::vector<double> truth = PatternBeats(c.bpm, kBars, kFirst);
        const TMatch m = Match(truth, TrackerBeats(folder, RenderPattern(c.pattern, c.bpm, kBars, kFirst)), kFirst + 3.0);
        ASSERT_GT(m.truths, 10) << c.what;
        EXPECT_GE(double(m.found), 0.9 * m.truths) << c.what << ": beats found after 3 s";
        EXPECT_GE(double(m.offsets.size()), 0.9 * m.announced) << c.what << ": beats on the beat after 3 s";
    }
}

// Fast dance music with nothing between the beats (a click, a bare kick at
// every beat, as in hardstyle or gabber) reads its own tempo, not half of it:
// the slower octave's half falls on the beats themselves, which is no sign of
// a beat divided in two.
TEST(TrackerTempo, FastBeatsWithNothingBetweenReadTheirOwnTempo)
{
    TempFolder folder;
    constexpr double kFirst = 0.5, kFrom = 6.0;
    auto check = [](const std::string &what, const std::vector<double> &truth, const std::vector<double> &beats) {
        const TMatch m = Match(truth, beats, kFrom);
        ASSERT_GT(m.truths, 20) << what;
        EXPECT_GE(double(m.found), 0.9 * m.truths) << what << ": beats found (half the tempo finds half)";
        EXPECT_GE(double(m.offsets.size()), 0.9 * m.announced) << what << ": beats on the clicks";
    };
    for (double bpm : {150.0, 160.0, 174.0, 180.0}) {
        const std::vector<double> clicks = ClickTimes(bpm, 16, kFirst);
        const std::string path = folder.File("clicks.wav");
        ASSERT_TRUE(WriteClickTrack(path, clicks, 16));
        check("click track at " + std::to_string(int(bpm)) + " BPM", clicks, TrackerBeats(path));
    }
    constexpr double kBpm = 170;
    constexpr int kBars = 10;
    const TDrumPattern kick{"X...X...X...X...", "", "", ""};
    check("four-to-the-floor kick at 170 BPM", PatternBeats(kBpm, kBars, kFirst),
          TrackerBeats(folder, RenderPattern(kick, kBpm, kBars, kFirst)));
}

// Without rhythm (a faint hiss, a steady low tone, loud noise) the beats stop
// within 2 s, and they come back within 3 s of the music's return.
TEST(TrackerPhase, NoRhythmNoBeatsAndTheMusicBringsThemBack)
{
    struct TCase {
        const char *what;
        std::function<float(size_t)> sound; // sample i of the stretch without rhythm
    };
    uint32_t noise = 2463534242u;
    auto white = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return float(double(noise) / 4294967296.0 * 2 - 1);
    };
    const TCase cases[] = {
        {"hiss", [&](size_t) { return 0.002f * white(); }},
        {"100 Hz sine", [](size_t i) { return 0.5f * float(std::sin(2 * M_PI * 100 * double(i) / 44100)); }},
        {"white noise", [&](size_t) { return 0.3f * white(); }},
    };
    const TDrumPattern rock{"X.......X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X.......X......."};
    constexpr double kBpm = 120, kQuiet = 10;
    constexpr int kBars = 5; // 10 s
    TempFolder folder;
    for (const TCase &c : cases) {
        std::vector<float> samples = RenderPattern(rock, kBpm, kBars, 0.0);
        samples.resize(size_t(kBars * 2.0 * 44100)); // the pattern's 10 s, its tail cut
        const double quietFrom = double(samples.size()) / 44100;
        for (size_t i = 0; i < size_t(kQuiet * 44100); ++i)
            samples.push_back(c.sound(i));
        const double musicFrom = double(samples.size()) / 44100;
        const std::vector<float> again = RenderPattern(rock, kBpm, kBars, 0.0);
        samples.insert(samples.end(), again.begin(), again.end());
        const std::vector<double> beats = TrackerBeats(folder, samples);
        const long late = std::count_if(beats.begin(), beats.end(),
                                        [&](double b) { return b > quietFrom + 2.0 && b < musicFrom; });
        EXPECT_EQ(late, 0) << c.what << ": beats more than 2 s into it";
        std::vector<double> truth = PatternBeats(kBpm, kBars, musicFrom);
        const TMatch m = Match(truth, beats, musicFrom + 3.0);
        EXPECT_GE(double(m.found), 0.9 * m.truths) << c.what << ": beats after the music came back";
        EXPECT_GE(double(m.offsets.size()), 0.9 * m.announced) << c.what << ": beats on the beat after it";
    }
}

// The downbeat: after 8 bars, beats are numbered by their place in the bar,
// the kick on 1 and 3, the snare on 2 and 4, the bass note changing on 1; or
// only a soft chord changing on 1 while the loudest kick falls on 3.
TEST(TrackerBar, BeatsAreNumberedFromTheDownbeat)
{
    struct TCase {
        const char *what;
        TDrumPattern pattern;
        int firstBarBeat; // the place in the bar of the clip's first beat
    };
    const std::vector<double> roots = {55, 73.4, 65.4, 49};
    const std::vector<std::vector<double>> chords = {
        {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}}; // C Am F G
    const TCase cases[] = {
        {"rock, the bar from the first beat", {"X.......X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X.X.X.X.X.X.X.X.", roots}, 1},
        {"rock, the clip starting on beat 3", {"X.......X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X.X.X.X.X.X.X.X.", roots}, 3},
        // Four to the floor with the loudest kick on 3 and the same bass note
        // all along: only the soft chord, changing on 1, names the downbeat.
        {"four to the floor, the chord changing on 1, the clip starting on beat 3",
         {"x...x...X...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "X...X...X...X...", {55}, "x...x...x...x...",
          chords},
         3},
        // Kick on 1 and 3, backbeat, and in every other bar a kick on the
        // "and" of 1 and of 3 too: the bar's sound changing where a bar
        // begins tells 1 from 3, which no single beat does.
        {"kick on 1 and 3, doubled in every other bar, the clip starting on beat 1",
         {"X.......X.......X.X.....X.X.....", "....X.......X...", "x.x.x.x.x.x.x.x.", ""},
         1},
        {"kick on 1 and 3, doubled in every other bar, the clip starting on beat 3",
         {"X.......X.......X.X.....X.X.....", "....X.......X...", "x.x.x.x.x.x.x.x.", ""},
         3},
    };
    TempFolder folder;
    for (const TCase &c : cases) {
        constexpr double kBpm = 110, kFirst = 0.5;
        constexpr int kBars = 16;
        std::vector<float> samples = RenderPattern(c.pattern, kBpm, kBars, kFirst);
        // Starting later in the bar: the first beats cut out, the lead-in kept.
        const size_t cut = size_t(std::llround((c.firstBarBeat - 1) * 60.0 / kBpm * 44100));
        const auto from = samples.begin() + long(kFirst * 44100);
        samples.erase(from, from + long(cut));
        const std::vector<double> truth = PatternBeats(kBpm, kBars - 1, kFirst);
        std::string error;
        const std::string path = folder.File("bar.wav");
        ASSERT_TRUE(gxtest::WriteSoundFile(path, 44100, 1, long(samples.size()),
                                           [&](long f, int) { return samples[size_t(f)]; }));
        auto file = gx::audio::TFileAnalysis::Open(path, 1, &error);
        ASSERT_TRUE(file) << error;
        TBeatTracker tracker;
        const TAnalysisResult r = Analyse(*file, tracker);
        int judged = 0, right = 0;
        for (const TAnalysedBeat &b : r.beats) {
            if (b.seconds < kFirst + 8 * 4 * 60.0 / kBpm)
                continue;
            for (size_t k = 0; k < truth.size(); ++k)
                if (std::abs(truth[k] - b.seconds) <= 0.07) {
                    ++judged;
                    right += b.barBeat == int((k + size_t(c.firstBarBeat) - 1) % 4) + 1;
                }
        }
        EXPECT_GE(judged, 16) << c.what;
        EXPECT_GE(right, judged * 85 / 100) << c.what << ": beats with their right place in the bar";
    }
}

// Onset strength with a pulse every `period` frames (a fractional period
// lands each pulse on the nearest frame), `frames` long.
std::vector<float> Pulses(double period, int frames)
{
    std::vector<float> v(size_t(frames), 0.01f);
    for (double t = 3; t < frames; t += period)
        v[size_t(std::lround(t)) < v.size() ? size_t(std::lround(t)) : v.size() - 1] = 1.0f;
    return v;
}

// A small change of tempo moves the estimate three tenths of the way per look;
// a large one waits for several looks in a row.
TEST(TempoEstimator, SmoothsSmallChangesAndWaitsOutLargeOnes)
{
    constexpr int kFrames = 1200; // 6 s of 5 ms frames
    const std::vector<float> none(kFrames, 0.0f);
    auto fresh = [&](double period) {
        TTempoEstimator e(5.0);
        return e.Estimate(Pulses(period, kFrames), none, none);
    };
    const double before = fresh(100), after = fresh(103); // 120 and 116.5 BPM
    ASSERT_NEAR(before, 100, 0.5);
    ASSERT_NEAR(after, 103, 0.5);

    TTempoEstimator e(5.0);
    EXPECT_DOUBLE_EQ(e.Estimate(Pulses(100, 250), none, none), 0.0) << "too little is known under 1.5 s";
    ASSERT_DOUBLE_EQ(e.Estimate(Pulses(100, kFrames), none, none), before);
    const double once = e.Estimate(Pulses(103, kFrames), none, none);
    EXPECT_NEAR(once, 0.7 * before + 0.3 * after, 1e-9);
    const double twice = e.Estimate(Pulses(103, kFrames), none, none);
    EXPECT_NEAR(twice, 0.7 * once + 0.3 * after, 1e-9);

    // 150 BPM against 120: the first two looks keep the old tempo, the third takes the new one.
    const double faster = fresh(80);
    ASSERT_NEAR(faster, 80, 0.5);
    EXPECT_DOUBLE_EQ(e.Estimate(Pulses(80, kFrames), none, none), twice);
    EXPECT_DOUBLE_EQ(e.Estimate(Pulses(80, kFrames), none, none), twice);
    EXPECT_DOUBLE_EQ(e.Estimate(Pulses(80, kFrames), none, none), faster);
}

// Twice the tempo straight after the first estimate (the first seconds of a
// song with eighth-note hats): it takes over only after six looks in a row,
// not at the third, so a passing look at the eighths does not flip it.
TEST(TempoEstimator, AYoungTempoTakesItsDoubleOnlyAfterSixLooks)
{
    constexpr int kFrames = 1200;
    const std::vector<float> none(kFrames, 0.0f);
    TTempoEstimator e(5.0);
    const double slow = e.Estimate(Pulses(160, kFrames), none, none); // 75 BPM
    ASSERT_NEAR(slow, 160, 0.5);
    TTempoEstimator fresh(5.0);
    const double fast = fresh.Estimate(Pulses(80, kFrames), none, none);
    ASSERT_NEAR(fast, 80, 0.5);
    for (int look = 1; look <= 5; ++look)
        EXPECT_DOUBLE_EQ(e.Estimate(Pulses(80, kFrames), none, none), slow) << "look " << look;
    EXPECT_DOUBLE_EQ(e.Estimate(Pulses(80, kFrames), none, none), fast) << "the sixth look";
}


// Kick and snare half a period apart (a two-step) span two beats, so the
// period's half is the beat; a kick on every beat with the bass between
// folds alike at its own period, and keeps its tempo (house at 98 BPM is no
// two-step at 196).
TEST(TempoEstimator, TakesTheBackbeatsHalfOnlyWhereItIsALikelyTempo)
{
    constexpr int kFrames = 1600; // 8 s of 5 ms frames
    struct TCase {
        const char *what;
        double period;                  // of the pattern, frames
        double kickOn, kickHalf;        // the kick's band on the period's start and its half
        double bodyOn, bodyHalf;        // the snare's band
        double expected;                // the period read
    };
    const TCase cases[] = {
        {"house at 98 BPM, bass off the beat", 60000.0 / 98 / 5, 1.0, 0.5, 0.7, 1.0, 60000.0 / 98 / 5},
        {"two-step at 172 BPM", 2 * 60000.0 / 172 / 5, 1.0, 0.3, 0.2, 1.0, 60000.0 / 172 / 5},
    };
    for (const TCase &c : cases) {
        std::vector<float> kick(kFrames, 0.0f), body(kFrames, 0.0f), onsets(kFrames, 0.01f);
        for (double t = 3; t + c.period / 2 < kFrames; t += c.period)
            for (const auto &[at, k, b] : {std::tuple{t, c.kickOn, c.bodyOn}, std::tuple{t + c.period / 2, c.kickHalf, c.bodyHalf}}) {
                const size_t i = size_t(std::lround(at));
                kick[i] = float(k);
                body[i] = float(b);
                onsets[i] = float(k + b);
            }
        TTempoEstimator e(5.0);
        double period = 0;
        for (int look = 0; look < 3; ++look)
            period = e.Estimate(onsets, kick, body);
        EXPECT_NEAR(period, c.expected, 0.02 * c.expected) << c.what;
    }
}

} // namespace
