/*
 * Builds synthetic clips together with their true beat times. Corpus pairs a style table with a
 * tempo map, a length and a seed; Make counts the beats that fit and hands that count to Arrange,
 * which turns step strings into notes placed in beats. Seconds come from the tempo map alone, so
 * the same tables serve a fixed, ramping or stepping tempo. WriteWav stands apart and stores
 * samples it is handed.
 */
#include "corpus.h"

#include <sndfile.h>

#include <cmath>
#include <map>
#include <random>

namespace beatbench {

namespace {
// One instrument's part as a string of steps (16 a bar, any whole number of
// bars, repeated): 'X' full, 'x' 0.7, 'o' 0.4, anything else a rest.
struct TPart {
    TInstrument instrument;
    std::string steps;
    double gain = 1.0;
    double lengthBeats = 0.22; // bass and pad note length
};

// The style functions fill this by position: parts, swing, roots. Reordering fields here or in
// TPart would change what those tables mean.
struct TStyle {
    std::vector<TPart> parts;
    double swing = 0.5; // where the second sixteenth of each eighth falls (0.5 = straight)
    std::vector<double> roots; // bass root per bar, Hz, repeated
};

double StepGain(char c)
{
    return c == 'X' ? 1.0 : c == 'x' ? 0.7 : c == 'o' ? 0.4 : 0.0;
}

// Notes come out grouped by part, not sorted by time. One generator serves the Pluck notes, so an
// added Pluck hit shifts the pitches drawn after it. A part needs at least one step, since the
// index is taken modulo its length.
std::vector<TNote> Arrange(const TStyle &style, double totalBeats, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> degree(0, 4);
    const double scale[] = {1.0, 1.189, 1.335, 1.498, 1.782}; // minor pentatonic
    std::vector<TNote> notes;
    for (const TPart &part : style.parts) {
        const int steps = int(part.steps.size());
        for (int s = 0; s * 0.25 < totalBeats; ++s) {
            const double g = StepGain(part.steps[s % steps]);
            if (g == 0)
                continue;
            double beat = s * 0.25;
            // Swing moves odd sixteenths only. With 0.62, step 1 goes from beat 0.25 to 0.25 +
            // 0.12 * 0.5 = 0.31, which is 0.62 of the half beat.
            if (s % 2 == 1)
                beat += (style.swing - 0.5) * 0.5;
            const int bar = s / 16;
            const double root = style.roots.empty() ? 55.0 : style.roots[bar % style.roots.size()];
            double pitch = root;
            if (part.instrument == TInstrument::Pad)
                pitch = root * 4;
            // Three octaves above the root, then a random scale degree: a root of 55 Hz gives 440
            // Hz up to about 784 Hz.
            if (part.instrument == TInstrument::Pluck)
                pitch = root * 8 * scale[degree(rng)];
            notes.push_back({part.instrument, beat, g * part.gain, pitch, part.lengthBeats});
        }
    }
    return notes;
}

TClip Make(const std::string &name, const std::string &description, const TStyle &style, TTempoMap tempo,
           double seconds, uint32_t seed)
{
    TClip c;
    c.name = name;
    c.description = description;
    c.seconds = seconds;
    c.tempo = tempo;
    double beats = 0;
    // Stops at the first whole beat at or past the end, so the tempo map has to keep advancing. At
    // 120 BPM and 30 s that is 60, with beats 0 to 59 inside the clip. At 95 BPM, 47.5 beats fit
    // and the count is 48, so the last steps can start after the end.
    while (tempo.TimeOfBeat(beats) < seconds)
        beats += 1;
    for (int k = 0; k < int(beats); ++k)
        c.beats.push_back(tempo.TimeOfBeat(k));
    c.notes = Arrange(style, beats, seed);
    return c;
}

// Built during static initialisation, so Corpus must not be called from another file's static
// initialiser.
const std::vector<double> kMinorRoots = {55.0, 43.65, 65.41, 49.0};

TStyle House()
{
    return {{{TInstrument::Kick, "X...X...X...X..."},
             {TInstrument::Clap, "....X.......X...", 0.6},
             {TInstrument::ClosedHat, "oooooooooooooooo", 0.25},
             {TInstrument::OpenHat, "..X...X...X...X.", 0.35},
             {TInstrument::Bass, "..X...X...X...X.", 0.9, 0.22},
             {TInstrument::Pad, "X...............", 0.5, 4.0}},
            0.5,
            kMinorRoots};
}

TStyle Techno()
{
    return {{{TInstrument::Kick, "X...X...X...X..."},
             {TInstrument::OpenHat, "..X...X...X...X.", 0.45},
             {TInstrument::ClosedHat, "o.o.o.o.o.o.o.o.", 0.3},
             {TInstrument::Bass, ".xxx.xxx.xxx.xxx", 0.6, 0.2},
             {TInstrument::Rim, "...x......x....x", 0.5},
             {TInstrument::Pluck, "x.xx.x.xx.x.x.xx", 0.35}},
            0.5,
            {49.0, 49.0, 55.0, 43.65}};
}

TStyle Pop()
{
    return {{{TInstrument::Kick, "X.....x.X......."},
             {TInstrument::Snare, "....X.......X..."},
             {TInstrument::ClosedHat, "x.x.x.x.x.x.x.x.", 0.4},
             {TInstrument::Bass, "X.....X.X...x...", 0.8, 0.45},
             {TInstrument::Pad, "X.......X.......", 0.5, 2.0},
             {TInstrument::Pluck, "x.x.x.x.x.x.x.x.", 0.3}},
            0.5,
            {65.41, 49.0, 55.0, 43.65}};
}

TStyle Breaks()
{
    return {{{TInstrument::Kick, "X.........X.....X.....x...X....."},
             {TInstrument::Snare, "....X..o.o..X.......X..o....X.o."},
             {TInstrument::ClosedHat, "xoxoxoxoxoxoxoxo", 0.35},
             {TInstrument::Bass, "X..X......X..X..", 0.8, 0.2},
             {TInstrument::Pluck, "..x...x.x...x..x", 0.3}},
            0.5,
            kMinorRoots};
}

TStyle DrumAndBass()
{
    // A bass note of 3.8 beats ends 0.2 beat before the next bar, so successive notes do not
    // overlap.
    return {{{TInstrument::Kick, "X.........X....."},
             {TInstrument::Snare, "....X..o.o..X..."},
             {TInstrument::ClosedHat, "x.x.x.x.x.x.x.x.", 0.4},
             {TInstrument::Bass, "X...............", 0.7, 3.8},
             {TInstrument::Pad, "X...............", 0.4, 4.0}},
            0.5,
            {55.0, 55.0, 43.65, 49.0}};
}

TStyle SwungHipHop()
{
    // Loud snares on the "and" of 4, and of 2 in every other bar, beside the backbeat.
    return {{{TInstrument::Kick, "X......xX.x.....X......xX.x..x.."},
             {TInstrument::Snare, "....X.......X.X.....X.X.....X.X."},
             {TInstrument::ClosedHat, "xoxoxoxoxoxoxoxo", 0.35},
             {TInstrument::Bass, "X......X.X......", 0.8, 0.4},
             {TInstrument::Pluck, "..x...x...x...x.", 0.35}},
            0.62,
            {55.0, 49.0, 43.65, 49.0}};
}

TStyle HalfTime()
{
    // One snare a bar, on step 8, puts the snares four beats apart, while the true beats still
    // come at the full tempo from the map.
    return {{{TInstrument::Kick, "X.........X.....X......xX.x....."},
             {TInstrument::Snare, "........X...............X......."},
             {TInstrument::ClosedHat, "x.x.x.x.x.x.x.x.", 0.45},
             {TInstrument::Bass, "X.........X.....", 0.8, 1.4},
             {TInstrument::Pad, "X...............", 0.35, 4.0}},
            0.5,
            kMinorRoots};
}
} // namespace

// Every clip has its own seed, 1 to 9, so one can be added or dropped without altering the random
// pitches of the others.
std::vector<TClip> Corpus()
{
    std::vector<TClip> clips;
    clips.push_back(Make("house_120", "house: four to the floor, off-beat bass and open hats", House(),
                         TTempoMap(120), 30, 1));
    clips.push_back(Make("techno_128", "techno: rumble bass, off-beat hats, arpeggio", Techno(),
                         TTempoMap(128), 30, 2));
    clips.push_back(Make("pop_95", "pop: kick 1 and 3, snare 2 and 4, bass and keys", Pop(), TTempoMap(95), 30, 3));
    clips.push_back(Make("breaks_140", "breakbeat: syncopated kicks, ghost snares, sixteenth hats", Breaks(),
                         TTempoMap(140), 30, 4));
    clips.push_back(Make("dnb_174", "drum and bass: two-step kick and snare, long bass", DrumAndBass(),
                         TTempoMap(174), 30, 5));
    clips.push_back(Make("hiphop_swing_90", "swung hip-hop with loud off-beat snares", SwungHipHop(),
                         TTempoMap(90), 30, 6));
    clips.push_back(Make("halftime_140", "half-time: snare on 3, eighth hats", HalfTime(), TTempoMap(140), 30, 7));
    // The ramp is marked unsteady but keeps changeAt at -1, because its tempo has no single moment
    // of change.
    TClip ramp = Make("ramp_100_140", "house ramping 100 to 140 BPM from 5 s to 35 s", House(),
                      TTempoMap(100, 140, 5, 35), 40, 8);
    ramp.steady = false;
    clips.push_back(ramp);
    TClip step = Make("step_120_140", "pop at 120 BPM, 140 BPM from 20 s", Pop(), TTempoMap(120, 140, 20, 20), 40, 9);
    step.steady = false;
    // Has to match the 20 passed to the tempo map above; nothing derives one from the other.
    step.changeAt = 20;
    clips.push_back(step);
    return clips;
}

bool WriteWav(const std::string &path, const std::vector<float> &samples, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t n = sf_writef_float(f, samples.data(), sf_count_t(samples.size()));
    // sf_close stands first so that the file is closed even after a short write; either failure
    // gives false.
    return sf_close(f) == 0 && n == sf_count_t(samples.size());
}

} // namespace beatbench
