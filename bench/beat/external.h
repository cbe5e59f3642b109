// The development corpus from recordings and full mixes that Debian packages
// carry, made at benchmark time (never committed as audio): LMMS demo songs
// rendered headless, Sonic Pi's recorded loops repeated, and General MIDI drum
// tracks with bass and chords rendered by fluidsynth through real-sample
// soundfonts. The true beats come from each source's own tempo.
#pragma once

#include <string>
#include <vector>

namespace beatbench {

struct TExternalClip {
    std::string name;
    std::string description;
    std::string how;            // how the clip and its beats were made
    std::string wav;            // path of the clip
    std::vector<double> beats;  // true beats, seconds
    int beatsPerBar = 4;        // beats[0] is the first beat of a bar
    double seconds = 0;
    bool steady = true;
    double changeAt = -1;       // seconds of a tempo step, -1 without one
};

// Makes the clips that are missing in folder (tools and packages that are not
// installed are named on stderr and their clips left out) and answers all that
// are there.
std::vector<TExternalClip> ExternalCorpus(const std::string &folder);

// s as one word of a shell command: in single quotes, each quote in it closed,
// escaped and reopened, so no file name changes what the command does.
std::string ShellWord(const std::string &s);

// The true tempo at t from the beats around it.
double BpmFromBeats(const std::vector<double> &beats, double t);

} // namespace beatbench
