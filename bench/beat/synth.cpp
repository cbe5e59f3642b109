/*
 * Maps beats to seconds and turns notes into mono audio. Render asks the tempo map for each note's
 * start and length, AddNote mixes the instrument into the shared buffer, and background noise and
 * a final scaling to a fixed peak follow. One random generator runs through all of this, so the
 * order of the notes affects the noise in every later one. The map's table is filled once in the
 * constructor and only read afterwards.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace beatbench {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kSteps = 64; // tabulation per beat

// A one-pole filter pair: low pass and high pass of white noise.
struct TOnePole {
    // z is the last output. Each note makes its own filter, so no sound carries over from the note
    // before.
    double a, z = 0;
    // The nearer a is to 1, the slower the filter follows: 1000 Hz gives about 0.867.
    explicit TOnePole(double hz) : a(std::exp(-2 * kPi * hz / kRate)) {}
    double Low(double x) { return z = (1 - a) * x + a * z; }
    // Calls Low and so advances the state; use only one of the two per sample on the same filter.
    double High(double x) { return x - Low(x); }
};

// phase counts cycles, not radians; the value rises from -1 towards 1 and drops back at each whole
// number.
double Saw(double phase) { return 2.0 * (phase - std::floor(phase)) - 1.0; }

// Adds one note starting at sample start to out.
void AddNote(std::vector<float> &out, const TNote &n, size_t start, double lengthSeconds, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    // The end sample of a note, cut at the end of the buffer so that late notes cannot write past
    // it.
    auto span = [&](double seconds) { return std::min(out.size(), start + size_t(seconds * kRate)); };
    switch (n.instrument) {
    case TInstrument::Kick: {
        double phase = 0;
        for (size_t i = start; i < span(0.35); ++i) {
            const double t = double(i - start) / kRate;
            const double hz = 48 + 110 * std::exp(-t / 0.03);
            // The pitch falls from 158 Hz towards 48 Hz, so the phase is added up sample by
            // sample. Multiplying the current frequency by t would give a wrong sweep.
            phase += hz / kRate;
            const double click = t < 0.002 ? white(rng) * 0.4 : 0.0;
            out[i] += float(n.gain * (std::sin(2 * kPi * phase) * std::exp(-t / 0.12) + click));
        }
        break;
    }
    case TInstrument::Snare: case TInstrument::Rim: {
        const bool rim = n.instrument == TInstrument::Rim;
        TOnePole hp(rim ? 2500 : 900), lp(rim ? 9000 : 7000);
        for (size_t i = start; i < span(0.25); ++i) {
            const double t = double(i - start) / kRate;
            const double noise = lp.Low(hp.High(white(rng))) * std::exp(-t / (rim ? 0.03 : 0.09));
            const double body = std::sin(2 * kPi * (rim ? 400 : 185) * t) * std::exp(-t / 0.05);
            out[i] += float(n.gain * (1.4 * noise + (rim ? 0.3 : 0.6) * body));
        }
        break;
    }
    case TInstrument::Clap: {
        TOnePole hp(1000), lp(5000);
        for (size_t i = start; i < span(0.2); ++i) {
            const double t = double(i - start) / kRate;
            // Three bursts start at 0, 10 and 20 ms, and from 30 ms a single longer tail fades
            // out.
            const double bursts = t < 0.03 ? std::exp(-std::fmod(t, 0.01) / 0.003) : std::exp(-(t - 0.03) / 0.06);
            out[i] += float(n.gain * 1.5 * lp.Low(hp.High(white(rng))) * bursts);
        }
        break;
    }
    case TInstrument::ClosedHat: case TInstrument::OpenHat: {
        const double decay = n.instrument == TInstrument::OpenHat ? 0.15 : 0.025;
        TOnePole hp(7000);
        // After six decay times about 0.25 % of the level is left, so the cut is not heard as a
        // click.
        for (size_t i = start; i < span(decay * 6); ++i) {
            const double t = double(i - start) / kRate;
            out[i] += float(n.gain * hp.High(white(rng)) * std::exp(-t / decay));
        }
        break;
    }
    case TInstrument::Bass: {
        TOnePole lp(400);
        const double len = lengthSeconds;
        for (size_t i = start; i < span(len + 0.02); ++i) {
            const double t = double(i - start) / kRate;
            // A 4 ms rise and a 5 ms fall after len avoid clicks at both ends; the extra 20 ms in
            // the loop leave room for the fall.
            const double env = std::min(1.0, t / 0.004) * (t < len ? 1.0 : std::exp(-(t - len) / 0.005));
            const double x = 0.6 * Saw(n.pitchHz * t) + 0.6 * std::sin(2 * kPi * n.pitchHz * t);
            out[i] += float(n.gain * env * lp.Low(x));
        }
        break;
    }
    case TInstrument::Pad: {
        TOnePole lp(1500);
        const double len = lengthSeconds;
        for (size_t i = start; i < span(len + 0.3); ++i) {
            const double t = double(i - start) / kRate;
            // The level takes 250 ms to rise, so a pad adds harmony without a sharp onset.
            const double env = std::min(1.0, t / 0.25) * (t < len ? 1.0 : std::exp(-(t - len) / 0.1));
            // Three saws: the note, a copy 0.6 % higher that beats slowly against it, and a fifth
            // above.
            const double x = Saw(n.pitchHz * t) + Saw(n.pitchHz * 1.006 * t) + Saw(n.pitchHz * 1.498 * t);
            out[i] += float(n.gain * env * 0.3 * lp.Low(x));
        }
        break;
    }
    case TInstrument::Pluck: {
        for (size_t i = start; i < span(0.4); ++i) {
            const double t = double(i - start) / kRate;
            // The modulation at twice the pitch fades with a 50 ms time constant, so the note
            // starts bright and ends close to a plain sine.
            const double x = std::sin(2 * kPi * n.pitchHz * t + 1.5 * std::sin(2 * kPi * 2 * n.pitchHz * t) *
                                                                 std::exp(-t / 0.05));
            out[i] += float(n.gain * x * std::exp(-t / 0.12));
        }
        break;
    }
    }
}
} // namespace

TTempoMap::TTempoMap(double bpm) : TTempoMap(bpm, bpm, 0, 0) {}

TTempoMap::TTempoMap(double bpm0, double bpm1, double from, double to)
{
    // Integrate beats over time in small steps, then tabulate time by beat.
    auto bpm = [&](double t) {
        // When from equals to, one of these two tests is true for any t, so the division below is
        // not reached with a zero length.
        if (t < from)
            return bpm0;
        if (t >= to)
            return bpm1;
        return bpm0 + (bpm1 - bpm0) * (t - from) / (to - from);
    };
    const double dt = 1e-4;
    double beats = 0, t = 0;
    beatTimes_.push_back(0);
    // The table covers ten minutes in six million steps, so building a map is costly compared with
    // looking something up in it.
    while (t < 600) {
        beats += bpm(t) / 60 * dt;
        t += dt;
        // When a step passes a table mark, the overshoot in beats is turned into seconds and taken
        // off t. At 120 BPM, 0.0001 beat too far puts the mark 0.00005 s before t.
        while (beats * kSteps >= beatTimes_.size())
            beatTimes_.push_back(t - (beats - double(beatTimes_.size()) / kSteps) / (bpm(t) / 60));
    }
}

double TTempoMap::TimeOfBeat(double beat) const
{
    const double x = std::max(0.0, beat * kSteps);
    // Keeps i + 1 inside the table. Beyond the last entry f grows past 1, which extends the final
    // tempo in a straight line.
    const size_t i = std::min(size_t(x), beatTimes_.size() - 2);
    const double f = x - double(i);
    // Example: beat 0.3 is x = 19.2, so the result is 0.8 of entry 19 plus 0.2 of entry 20.
    return beatTimes_[i] * (1 - f) + beatTimes_[i + 1] * f;
}

double TTempoMap::BpmAt(double seconds) const
{
    const auto it = std::upper_bound(beatTimes_.begin(), beatTimes_.end(), seconds);
    // Times before or after the table use its first or last slot, so both neighbours exist.
    const size_t i = std::clamp<size_t>(size_t(it - beatTimes_.begin()), 1, beatTimes_.size() - 1);
    // The mean tempo over one slot: at 120 BPM a slot lasts 0.0078125 s, times 64 is 0.5 s a beat.
    return 60.0 / ((beatTimes_[i] - beatTimes_[i - 1]) * kSteps);
}

std::vector<float> Render(const std::vector<TNote> &notes, const TTempoMap &tempo, double seconds,
                          double noiseLevel, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    for (const TNote &n : notes) {
        const double t0 = tempo.TimeOfBeat(n.beat);
        const size_t start = size_t(std::llround(t0 * kRate));
        if (start >= out.size())
            continue;
        // The length is the difference of two mapped times, so a note held across a tempo change
        // still lasts the right number of beats.
        AddNote(out, n, start, tempo.TimeOfBeat(n.beat + n.beats) - t0, rng);
    }
    // Pinkish background noise (white through a gentle low pass).
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    TOnePole lp(2000);
    for (float &s : out)
        s += float(noiseLevel * (lp.Low(white(rng)) * 3 + 0.2 * white(rng)));
    // Starts just above zero so that an entirely silent buffer does not cause a division by zero
    // below.
    float peak = 1e-9f;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    // The noise is already in the buffer here, so scaling keeps its ratio to the notes.
    for (float &s : out)
        s *= 0.89f / peak; // -1 dBFS
    return out;
}

} // namespace beatbench
