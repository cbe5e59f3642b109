/*
 * Collects benchmark clips from three sources: recorded loops repeated, MIDI files written here
 * and rendered by fluidsynth, and demo projects rendered by lmms. Each clip is kept in the folder
 * as a WAV with a .beats file beside it, and both are made only when the WAV is absent.
 * ExternalCorpus runs the sources in turn, mixes each rendering to mono, works out its beats and
 * passes the clip to the lambda keep, which saves, reloads and filters. Because of this cache, an
 * edited pattern or beat count takes effect only once the old WAV is deleted.
 */
#include "external.h"
#include "corpus.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

namespace beatbench {

namespace {
constexpr double kLoopSeconds = 30.0;
constexpr double kMidiSeconds = 30.0;
constexpr double kSongSeconds = 60.0;
// Indexed by TMidiTrack::soundfont together with kSoundfontNames, so the two arrays must keep the
// same order.
const char *kSoundfonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
const char *kSoundfontNames[] = {"FluidR3_GM (fluid-soundfont-gm)", "TimGM6mb (timgm6mb-soundfont)"};
const char *kSonicPi = "/usr/share/sonic-pi/samples";
const char *kLmmsDemos = "/usr/share/lmms/projects/demos";

// Gives an empty vector when the file cannot be opened and then leaves rate untouched, so callers
// test for empty before they use the rate.
std::vector<float> ReadMono(const std::string &path, int &rate)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    // Sized by the frames actually read and not by the header's count, so a short read adds no
    // silent tail.
    std::vector<float> mono(size_t(std::max<sf_count_t>(0, got)));
    for (size_t i = 0; i < mono.size(); ++i) {
        double s = 0;
        for (int c = 0; c < info.channels; ++c)
            s += frames[i * size_t(info.channels) + size_t(c)];
        // The mean of the channels and not their sum, so the mix stays within the range of its
        // inputs.
        mono[i] = float(s / info.channels);
    }
    rate = info.samplerate;
    return mono;
}

// Asks the shell, whose exit status is 0 when the command is found. The name goes in unquoted, so
// it must be a plain word, as both callers pass.
bool Have(const std::string &tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string &s)
{
    return ShellWord(s);
}

// ---- Sonic Pi's loops: each recorded loop spans a whole number of beats.
struct TLoop {
    // Name without the .flac ending. It must start with the five characters "loop_", which
    // ExternalCorpus cuts off to form the clip's name.
    const char *file;
    // Beats in one pass of the recording. The true tempo rests on this number: doubling it would
    // halve the beat period.
    int beats;
    const char *description;
};
const TLoop kLoops[] = {
    {"loop_amen", 4, "the amen break (one bar), repeated"},
    {"loop_amen_full", 16, "the amen break, four bars with its variations"},
    {"loop_breakbeat", 4, "a recorded breakbeat bar"},
    {"loop_compus", 16, "an electronic percussion loop with offbeat accents"},
    {"loop_garzul", 16, "an electronic groove with bass and syncopated kicks"},
    {"loop_mika", 16, "a recorded groove with a bass line"},
    {"loop_safari", 16, "a hand-percussion groove"},
    {"loop_tabla", 16, "a tabla pattern"},
    {"loop_perc1", 4, "a sparse percussion loop"},
    {"loop_industrial", 2, "a noisy industrial loop"},
    {"loop_electric", 4, "an electric drum loop"},
};

// ---- General MIDI tracks written here and rendered by fluidsynth.
struct TDrumPart {
    // Key on the General MIDI percussion channel, where the number picks the drum: 36 bass drum,
    // 38 snare, 42 closed hat.
    int note;
    std::string steps; // 16 a bar (any whole number of bars), repeated: 'X' 112, 'x' 84, 'o' 50
};
// MidiTracks fills this by position, so a new field belongs at the end, or every table there has
// to be adapted.
struct TMidiTrack {
    std::string name, description;
    int soundfont = 0;
    std::function<double(int)> bpmOfBeat; // piecewise steady, one value per beat
    std::vector<TDrumPart> drums;
    std::vector<TDrumPart> intro; // the first bar, in place of drums (a fill)
    std::string bass;             // steps of the bass line, root per bar below
    int bassProgram = 33;
    std::string chords;
    int chordProgram = 4;
    double swing = 0.5;
    double changeAt = -1;
    bool steady = true;
};

// A rest gives 0, which the callers treat as "no note". It must not reach the file, because MIDI
// reads a note-on with velocity 0 as a note-off.
int Velocity(char c)
{
    return c == 'X' ? 112 : c == 'x' ? 84 : c == 'o' ? 50 : 0;
}

// Writes a MIDI variable-length number: seven bits a byte, highest group first, the top bit set on
// all but the last byte. The groups are collected from the low end and then emitted in reverse.
// 480 gives 0x60 and then 0x83, written as 83 60. Five bytes are enough for 32 bits.
void VarLen(std::string &out, uint32_t v)
{
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7f);
    while (v >>= 7)
        bytes[n++] = char(0x80 | (v & 0x7f));
    while (n)
        out += bytes[--n];
}

// Writes the track as a type 0 MIDI file and answers its true beats.
std::vector<double> WriteMidi(const TMidiTrack &t, const std::string &path, double seconds)
{
    constexpr int kTicks = 480; // per beat
    std::vector<double> beats;
    std::vector<uint32_t> tempoUs;
    double now = 0;
    for (int k = 0; now < seconds; ++k) {
        // The file stores whole microseconds per beat, so the rounding happens before the beat
        // times are summed. 95 BPM gives 631578.9, stored as 631579.
        tempoUs.push_back(uint32_t(std::lround(60e6 / t.bpmOfBeat(k))));
        beats.push_back(now);
        now += tempoUs.back() / 1e6; // exactly the rounded tempo the file holds
    }
    // Rounds up to whole bars. 124 BPM has 62 beats in 30 s, so (62 + 3) / 4 = 16 bars are
    // written, and the caller cuts the rendered audio back to length.
    const int bars = int(beats.size() + 3) / 4;
    // Holds an absolute tick, since the events are created out of time order; the differences the
    // file needs are taken after sorting.
    struct TEvent {
        uint32_t tick;
        int order; // tempo first, note-offs before note-ons at one tick
        std::string bytes;
    };
    std::vector<TEvent> events;
    // A tempo event is written for beat 0 and then where the rounded value changes. Its three data
    // bytes are the microseconds per beat, high byte first: 120 BPM is 500000, or 07 A1 20.
    for (size_t k = 0; k < tempoUs.size(); ++k)
        if (k == 0 || tempoUs[k] != tempoUs[k - 1])
            events.push_back({uint32_t(k * kTicks), 0,
                              std::string{char(0xff), 0x51, 0x03, char(tempoUs[k] >> 16), char(tempoUs[k] >> 8),
                                          char(tempoUs[k])}});
    // Programs for channel 0 (bass) and channel 1 (chords), at tick 0 with an order below that of
    // notes, so the sounds are chosen before the first note starts.
    events.push_back({0, 1, std::string{char(0xc0), char(t.bassProgram)}});
    events.push_back({0, 1, std::string{char(0xc1), char(t.chordProgram)}});
    // Adds a note-on and its note-off as a pair. When one note ends on the tick where the same key
    // starts again, the lower order of the note-off puts it first; otherwise it would cut off the
    // new note.
    auto note = [&](int channel, int key, int velocity, uint32_t tick, uint32_t length) {
        events.push_back({tick, 3, std::string{char(0x90 | channel), char(key), char(velocity)}});
        events.push_back({tick + length, 2, std::string{char(0x80 | channel), char(key), 0}});
    };
    // Uses the same swing rule as Arrange in the synthetic corpus, in ticks: at 0.62, step 1 falls
    // on 0.31 * 480 = 148.8, rounded to 149 instead of a straight 120.
    auto stepTick = [&](int s) {
        double beat = s * 0.25;
        if (s % 2 == 1)
            beat += (t.swing - 0.5) * 0.5;
        return uint32_t(std::lround(beat * kTicks));
    };
    const int roots[] = {40, 36, 43, 38}; // E2 C2 G2 D2, a bar each
    // Triads in the same bar order as roots: E minor, C, G and D major. Both tables are indexed by
    // bar % 4 and must change together.
    const int chordShapes[][3] = {{64, 67, 71}, {60, 64, 67}, {67, 71, 74}, {62, 66, 69}};
    for (int s = 0; s < bars * 16; ++s) {
        const int bar = s / 16;
        // The intro replaces the drums in bar 0 only; bass and chords play through it. The step
        // count runs on, so a longer drum pattern enters at its second bar.
        const auto &parts = bar == 0 && !t.intro.empty() ? t.intro : t.drums;
        for (const TDrumPart &p : parts)
            if (int v = Velocity(p.steps[size_t(s) % p.steps.size()]))
                note(9, p.note, v, stepTick(s), kTicks / 8);
        // An empty string means the track has no such part, and the test also keeps the modulo
        // below from dividing by zero. A bass note lasts 220 ticks, so eighths on one key, 240
        // ticks apart, leave a gap of 20.
        if (!t.bass.empty())
            if (int v = Velocity(t.bass[size_t(s) % t.bass.size()]))
                note(0, roots[bar % 4], v, stepTick(s), kTicks / 2 - 20);
        // Chords play at three quarters of the step's velocity, 112 becoming 84, and last 160
        // ticks, a third of a beat.
        if (!t.chords.empty())
            if (int v = Velocity(t.chords[size_t(s) % t.chords.size()]))
                for (int key : chordShapes[bar % 4])
                    note(1, key, v * 3 / 4, stepTick(s), kTicks / 3);
    }
    // The file stores unsigned distances between events, so they must be in time order or a
    // difference would wrap around. The sort is stable, so events with equal tick and order stay
    // as they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const TEvent &a, const TEvent &b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::string track;
    uint32_t last = 0;
    for (const TEvent &e : events) {
        VarLen(track, e.tick - last);
        last = e.tick;
        track += e.bytes;
    }
    // Delays the end-of-track event to the end of the last bar. The min turns the distance into 0,
    // and not a huge unsigned number, should the last event lie beyond that point.
    VarLen(track, uint32_t(bars * 4 * kTicks) - std::min(last, uint32_t(bars * 4 * kTicks)));
    track += std::string{char(0xff), 0x2f, 0x00};
    std::string file = "MThd";
    // Header length 6, format 0, one track, 480 ticks a beat as 01 E0. The brace list keeps the
    // zero bytes, which a plain string literal would end at.
    file += std::string{0, 0, 0, 6, 0, 0, 0, 1, char(kTicks >> 8), char(kTicks & 0xff)};
    file += "MTrk";
    const uint32_t n = uint32_t(track.size());
    // The track length is 32 bits, high byte first, and covers the end-of-track event, so it is
    // taken after the track is complete.
    file += std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    file += track;
    // The temporary stream is closed at the end of this statement, so the data has left the
    // program before fluidsynth opens the file.
    std::ofstream(path, std::ios::binary) << file;
    return beats;
}

std::function<double(int)> Steady(double bpm)
{
    return [bpm](int) { return bpm; };
}

// Entries follow the field order of TMidiTrack: name, description, soundfont, tempo, drums, intro,
// bass, bass program, chords, chord program, swing. Fields left off at the end keep their
// defaults.
std::vector<TMidiTrack> MidiTracks()
{
    const TDrumPart rockKick{36, "X.......X.x....."}, backbeat{38, "....X.......X..."},
        eighths{42, "x.x.x.x.x.x.x.x."}, crash{49, "X..............................................................."};
    std::vector<TMidiTrack> v;
    auto add = [&](TMidiTrack t) { v.push_back(std::move(t)); };
    add({"gm_house_124", "house: four to the floor, claps, off-beat open hats and bass, chord stabs", 0, Steady(124),
         {{36, "X...X...X...X..."}, {39, "....X.......X..."}, {42, "x.o.x.o.x.o.x.o."}, {46, "..x...x...x...x."}},
         {}, "..X...X...X...X.", 38, "...x......x.....", 4});
    add({"gm_rock_112", "rock: kick 1 and 3 with a push, backbeat, eighth hats, driven guitar chords", 1, Steady(112),
         {rockKick, backbeat, eighths, crash}, {}, "X.X.X.X.X.X.X.X.", 34, "X.......X.......", 29});
    add({"gm_pop_100", "pop: sixteenth hats, piano on the beats, bass", 0, Steady(100),
         {{36, "X.....x.X......."}, backbeat, {42, "xoxoxoxoxoxoxoxo"}}, {}, "X.....X.X...x...", 33,
         "X...X...X...X...", 0});
    // There are no chords here, but the 4 for the chord program is still needed so that 0.58 lands
    // in the swing field.
    add({"gm_hiphop_antic_95", "hip-hop: kick and bass anticipate beats 2 to 4 by a sixteenth, swung hats", 1,
         Steady(95), {{36, "X..X...X...X...."}, backbeat, {42, "x.x.x.x.x.x.x.x."}}, {}, "X..X...X...X....", 38, "",
         4, 0.58});
    add({"gm_hiphop_swing_88", "hip-hop: swung sixteenths, syncopated kick, electric piano", 0, Steady(88),
         {{36, "X......xX.x....."}, backbeat, {42, "xoxoxoxoxoxoxoxo"}}, {}, "X......X.X......", 33,
         "X.......X.......", 4, 0.62});
    add({"gm_reggae_onedrop_76", "reggae one drop: kick and rim on 3 only, off-beat organ skank", 0, Steady(76),
         {{36, "........X......."}, {37, "........X......."}, {42, "x.x.x.x.x.x.x.x."}}, {}, "X.....X.X..X....", 33,
         "..X...X...X...X.", 16, 0.56});
    add({"gm_reggaeton_96", "reggaeton: four-to-the-floor kick under the dembow snare", 1, Steady(96),
         {{36, "X...X...X...X..."}, {38, "...X..X....X..X."}, {42, "x.x.x.x.x.x.x.x."}}, {}, "X...X...X...X...", 38,
         "", 4});
    add({"gm_breakbeat_136", "breakbeat: two-bar syncopated kicks, ghost snares, ride", 0, Steady(136),
         {{36, "X.X.......XX....X.X.......X....."}, {38, "....X..o.o..X..o....X..o.o..X..o"},
          {51, "x.x.x.x.x.x.x.x."}},
         {}, "X.........X.....", 33, "", 4});
    add({"gm_dnb_172", "drum and bass: two-step kick and snare, eighth hats, long bass", 1, Steady(172),
         {{36, "X.........X....."}, backbeat, {42, "x.x.x.x.x.x.x.x."}}, {}, "X...............", 38, "", 4});
    add({"gm_halftime_140", "half-time: snare on 3 only, eighth hats", 0, Steady(140),
         {{36, "X.........X....."}, {38, "........X......."}, {42, "x.x.x.x.x.x.x.x."}}, {}, "X.........X.....", 33,
         "", 4});
    // The second drum list is the intro: four toms fill the first bar and the regular pattern
    // starts on beat 4. The true beats still count from 0, through the fill.
    add({"gm_fill_start_118", "rock that starts with a bar of tom fill", 1, Steady(118), {rockKick, backbeat, eighths},
         {{50, "X...x...........", }, {47, "....X...x......."}, {45, "........X...x..."}, {41, "............X.X."}},
         "X.X.X.X.X.X.X.X.", 34, "", 4});
    add({"gm_syncopated_100", "syncopated kick on 1, the and of 2 and of 3; backbeat", 0, Steady(100),
         {{36, "X.....X...X....."}, backbeat, {42, "x.x.x.x.x.x.x.x."}}, {}, "X.....X...X.....", 33, "", 4});
    add({"gm_eighth_hats_98", "loud steady eighth-note hats over kick 1 and 3 and a backbeat", 1, Steady(98),
         {{36, "X.......X......."}, backbeat, {42, "X.X.X.X.X.X.X.X."}}, {}, "X.......X.......", 34,
         "X.......X.......", 0});
    add({"gm_funk_104", "funk: syncopated kick, ghost snares, sixteenth hats", 0, Steady(104),
         {{36, "X..x..x...X..x.."}, {38, "....X..o.o..X..o"}, {42, "xoxoxoxoxoxoxoxo"}}, {}, "X..x..x...X..x..",
         33, "", 4});
    TMidiTrack step{"gm_step_95_140", "rock at 95 BPM, 140 BPM from beat 32", 1,
                    [](int k) { return k < 32 ? 95.0 : 140.0; }, {rockKick, backbeat, eighths}, {}, "X.X.X.X.X.X.X.X.",
                    34, "", 4};
    step.steady = false;
    // Must agree with the 32 and 95 in the tempo function above: 32 * 60 / 95 = 20.21 s, the time
    // of beat 32 apart from the rounding to microseconds.
    step.changeAt = 32 * 60.0 / 95.0;
    add(step);
    // The clamp holds 100 BPM up to beat 8 and 130 from beat 56. In between the tempo rises beat
    // by beat; beat 32 gives 100 + 30 * 0.5 = 115.
    TMidiTrack ramp{"gm_ramp_100_130", "house ramping 100 to 130 BPM over beats 8 to 56", 0,
                    [](int k) { return 100.0 + 30.0 * std::clamp((k - 8) / 48.0, 0.0, 1.0); },
                    {{36, "X...X...X...X..."}, {39, "....X.......X..."}, {42, "x.x.x.x.x.x.x.x."}}, {},
                    "..X...X...X...X.", 38, "", 4};
    ramp.steady = false;
    add(ramp);
    return v;
}

// ---- LMMS demo songs, rendered headless; the tempo and metre from the project.
struct TSong {
    const char *project;
    const char *description;
};
const TSong kSongs[] = {
    {"EsoXLB-CPU.mmpz", "electro house"},
    {"Jousboxx-BuzzerBeater.mmpz", "electro with a long build"},
    {"Shovon-ProgressiveHousePluckDemo.mmpz", "progressive house"},
    {"Alf42red-Mauiwowi.mmpz", "pop with a slow start"},
    {"StrictProduction-DearJonDoe.mmp", "hip-hop"},
    {"CapDan/CapDan-ReggaetonTry.mmpz", "reggaeton (the project's tempo is twice the felt one)"},
    {"Saber-FinalStep.mmpz", "trance"},
    {"Thomasso-AxeFromThe80s.mmpz", "eighties rock"},
    {"Oglsdl-Dr8v2.mmpz", "electro-funk"},
    {"TameAnderson-MakeMe.mmpz", "dance"},
};

// Returns the command's standard output and drops its exit status, so callers recognise a failure
// by missing output or an unreadable file. pclose waits for the command, so a rendering has ended
// when this returns.
std::string Run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

void SaveBeats(const std::string &path, const std::vector<double> &beats)
{
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        for (double b : beats)
            std::fprintf(f, "%.6f\n", b);
        std::fclose(f);
    }
}

// Reads until the first thing that is not a number. A missing file gives no beats, and keep then
// leaves the clip out.
std::vector<double> LoadBeats(const std::string &path)
{
    std::vector<double> beats;
    std::ifstream in(path);
    for (double b; in >> b;)
        beats.push_back(b);
    return beats;
}

// Gives 0 for a file that cannot be opened, which keep also takes as a reason to drop the clip.
double Length(const std::string &wav)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(wav.c_str(), SFM_READ, &info);
    if (!f)
        return 0;
    sf_close(f);
    return double(info.frames) / info.samplerate;
}

// Multiplies instead of adding the period repeatedly, so rounding does not build up. The end is
// excluded: 0.5 over 2 s gives 0, 0.5, 1 and 1.5. The period must be positive or the loop would
// not end.
std::vector<double> BeatsEvery(double period, double seconds)
{
    std::vector<double> beats;
    for (int k = 0; k * period < seconds; ++k)
        beats.push_back(k * period);
    return beats;
}
} // namespace

// For example, it's becomes 'it'\''s'.
std::string ShellWord(const std::string &s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Uses the interval that holds t: with beats 0, 0.5 and 1, t = 0.5 picks 0.5 to 1 and gives 120.
// The clamp makes times before the first beat use the first interval and times from the last beat
// on use the last. Beats must rise strictly; fewer than two give 0.
double BpmFromBeats(const std::vector<double> &beats, double t)
{
    if (beats.size() < 2)
        return 0;
    auto it = std::upper_bound(beats.begin(), beats.end(), t);
    size_t i = size_t(it - beats.begin());
    i = std::clamp<size_t>(i, 1, beats.size() - 1);
    return 60.0 / (beats[i] - beats[i - 1]);
}

std::vector<TExternalClip> ExternalCorpus(const std::string &folder)
{
    std::filesystem::create_directories(folder);
    std::vector<TExternalClip> clips;
    // made holds beats only when the WAV was rendered in this run. They are read back from the
    // file in either case, so fresh and cached runs give the same rounded values. A WAV without
    // its .beats file yields no clip.
    auto keep = [&](TExternalClip c, const std::vector<double> &made) {
        const std::string beatsPath = folder + "/" + c.name + ".beats";
        if (!made.empty())
            SaveBeats(beatsPath, made);
        c.beats = LoadBeats(beatsPath);
        c.seconds = Length(c.wav);
        std::vector<double> within;
        // Drops beats in the last 50 ms or past the end: a 30 s clip keeps 29.94 and loses 29.96.
        // A clip then needs at least nine beats to be kept.
        for (double b : c.beats)
            if (b < c.seconds - 0.05)
                within.push_back(b);
        c.beats = within;
        if (c.seconds > 0 && c.beats.size() > 8)
            clips.push_back(std::move(c));
    };

    // Sonic Pi's loops, repeated to 30 s.
    if (!std::filesystem::exists(kSonicPi))
        std::fprintf(stderr, "bench_beat: %s missing (Debian package sonic-pi-samples): no loops\n", kSonicPi);
    for (const TLoop &l : kLoops) {
        const std::string source = std::string(kSonicPi) + "/" + l.file + ".flac";
        if (!std::filesystem::exists(source))
            continue;
        TExternalClip c;
        c.name = std::string("sp_") + (l.file + 5);
        c.description = l.description;
        c.wav = folder + "/" + c.name + ".wav";
        std::vector<double> made;
        int rate = 0;
        if (!std::filesystem::exists(c.wav)) {
            const std::vector<float> loop = ReadMono(source, rate);
            if (loop.empty())
                continue;
            std::vector<float> out;
            // Appends whole copies, so the beat grid runs on across the joins and the clip may
            // exceed 30 s: a loop of 1.75 s takes 18 copies, 31.5 s.
            while (out.size() < size_t(kLoopSeconds * rate))
                out.insert(out.end(), loop.begin(), loop.end());
            WriteWav(c.wav, out, rate);
            // Seconds a beat, from the loop's exact sample count: 1.75 s with 4 beats gives 0.4375
            // s, about 137 BPM.
            const double period = double(loop.size()) / rate / l.beats;
            made = BeatsEvery(period, double(out.size()) / rate);
        }
        char how[200];
        std::snprintf(how, sizeof how, "sonic-pi-samples %s.flac repeated; %d beats a loop", l.file, l.beats);
        c.how = how;
        keep(c, made);
    }

    // General MIDI tracks through fluidsynth.
    const bool fluid = Have("fluidsynth");
    if (!fluid)
        std::fprintf(stderr, "bench_beat: fluidsynth missing (Debian package fluidsynth): no General MIDI tracks\n");
    for (const TMidiTrack &t : MidiTracks()) {
        const char *soundfont = kSoundfonts[t.soundfont];
        if (!fluid || !std::filesystem::exists(soundfont)) {
            if (fluid)
                std::fprintf(stderr, "bench_beat: %s missing: %s left out\n", soundfont, t.name.c_str());
            continue;
        }
        TExternalClip c;
        c.name = t.name;
        c.description = t.description;
        c.how = std::string("General MIDI file written by bench_beat, rendered by fluidsynth with ") +
                kSoundfontNames[t.soundfont] + "; beats from the file's tempo map";
        c.wav = folder + "/" + c.name + ".wav";
        c.steady = t.steady;
        c.changeAt = t.changeAt;
        std::vector<double> made;
        if (!std::filesystem::exists(c.wav)) {
            const std::string mid = folder + "/" + c.name + ".mid", stereo = folder + "/" + c.name + ".fluid.wav";
            made = WriteMidi(t, mid, kMidiSeconds);
            Run("fluidsynth -ni -q -g 0.5 -r 44100 -T wav -F " + Quoted(stereo) + " " + Quoted(soundfont) + " " +
                Quoted(mid) + " >/dev/null 2>&1");
            int rate = 0;
            std::vector<float> mono = ReadMono(stereo, rate);
            // Removed before the check below, so a failed rendering leaves no stray file. The WAV
            // is written only after that check, so the next run tries again.
            std::filesystem::remove(stereo);
            if (mono.empty()) {
                std::fprintf(stderr, "bench_beat: fluidsynth rendered nothing for %s\n", c.name.c_str());
                continue;
            }
            // The min matters because resize would pad a shorter rendering with silence.
            mono.resize(std::min(mono.size(), size_t(kMidiSeconds * rate)));
            WriteWav(c.wav, mono, rate);
        }
        keep(c, made);
    }

    // LMMS demo songs: the first minute.
    const bool lmms = Have("lmms");
    if (!lmms)
        std::fprintf(stderr, "bench_beat: lmms missing (Debian packages lmms, lmms-common): no demo songs\n");
    // Gives lmms a home of its own inside the folder, so it does not touch the user's settings.
    // The path is absolute because HOME should not depend on the working directory.
    const std::string home = std::filesystem::absolute(folder + "/lmms-home").string();
    std::filesystem::create_directories(home);
    // The offscreen platform lets Qt start without a display, and lmms refuses to run as root
    // without the extra flag.
    const std::string env = "HOME=" + Quoted(home) + " QT_QPA_PLATFORM=offscreen lmms" +
                            (geteuid() == 0 ? " --allowroot" : "");
    for (const TSong &s : kSongs) {
        const std::string project = std::string(kLmmsDemos) + "/" + s.project;
        if (!lmms || !std::filesystem::exists(project))
            continue;
        // The clip's name drops the subfolder and the ending: CapDan/CapDan-ReggaetonTry.mmpz
        // becomes lmms_CapDan_ReggaetonTry. Projects in different folders therefore need different
        // file names.
        std::string name = std::filesystem::path(s.project).stem().string();
        std::replace(name.begin(), name.end(), '-', '_');
        TExternalClip c;
        c.name = "lmms_" + name;
        c.description = s.description;
        c.wav = folder + "/" + c.name + ".wav";
        std::vector<double> made;
        // Runs even when the WAV is cached, because the metre and tempo text are not stored beside
        // it. The dump turns a compressed project into plain XML.
        const std::string xml = Run(env + " dump " + Quoted(project) + " 2>/dev/null");
        std::smatch head;
        if (!std::regex_search(xml, head, std::regex("<head[^>]*>")))
            continue;
        const std::string h = head.str();
        std::smatch bpm, metre;
        if (!std::regex_search(h, bpm, std::regex("bpm=\"([0-9.]+)\"")))
            continue;
        // Looks for an element named bpm; a fixed tempo is an attribute of head, which this
        // pattern cannot match.
        if (std::regex_search(xml, std::regex("<bpm[ >]"))) { // an automated tempo: no exact beats
            std::fprintf(stderr, "bench_beat: %s changes its tempo: left out\n", s.project);
            continue;
        }
        c.beatsPerBar = std::regex_search(h, metre, std::regex("timesig_numerator=\"([0-9]+)\"")) ? std::stoi(metre[1])
                                                                                                   : 4;
        const double tempo = std::stod(bpm[1]);
        c.how = "LMMS demo " + std::string(s.project) + " (lmms-common) rendered by lmms; " +
                std::to_string(int(tempo)) + " BPM from the project";
        if (!std::filesystem::exists(c.wav)) {
            const std::string full = folder + "/" + c.name + ".lmms.wav";
            Run(env + " render " + Quoted(project) + " -f wav -o " + Quoted(full) + " >/dev/null 2>&1");
            int rate = 0;
            std::vector<float> mono = ReadMono(full, rate);
            std::filesystem::remove(full);
            if (mono.empty()) {
                std::fprintf(stderr, "bench_beat: lmms rendered nothing for %s\n", s.project);
                continue;
            }
            mono.resize(std::min(mono.size(), size_t(kSongSeconds * rate)));
            WriteWav(c.wav, mono, rate);
            // Counts beats from the first sample at the project's unrounded tempo, up to the
            // length left after the cut: 120 BPM over 60 s gives 120 beats.
            made = BeatsEvery(60.0 / tempo, double(mono.size()) / rate);
        }
        keep(c, made);
    }
    return clips;
}

} // namespace beatbench
