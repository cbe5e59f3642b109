#include "TBeatTracker.h"

#include <algorithm>
#include <cmath>

#include "gx_audio.h"

namespace {
constexpr int kFftSize = 1024;
constexpr double kHistorySeconds = 6.0;
constexpr int kTempoEveryFrames = 25;
constexpr double kCarry = 0.9;      // share of the cumulative score carried from the previous beat
constexpr double kTightness = 5.0;  // how strongly a beat keeps to one period from the last
constexpr double kDriftFollow = 0.3;
constexpr int kPhaseBeats = 12;        // beats looked back at for rises off the beat
constexpr int kPhaseFirstBeats = 3;    // the fewest beats a move is decided on: a wrong first place is left soon
constexpr double kLeadKeep = 0.8;    // per beat: the share of a place's lead over the beats' kept
constexpr double kLeadToMove = 0.4;  // the lead (in mean log rise across the bands) that moves the beats there
constexpr double kEighthsWeight = 2.0; // the eighths' lead, one for each of their two places, beside the beats'
constexpr double kSameLeadTempo = 0.04; // a larger change of the period starts the leads afresh
constexpr double kRiseFloor = 0.05;    // a band's rise per beat counted in any case, so a silent band decides nothing
constexpr double kSilence = 1e-6;   // mean magnitude under which the input counts as silent
constexpr double kSilenceResetMs = 500.0;
// Rhythm is there while accents come: frames whose onset strength stands well
// above its mean of the last seconds. Noise and steady tones rise evenly.
constexpr double kAccent = 2.5;
constexpr double kLevelFrames = 400.0;
constexpr double kNoAccentQuietMs = 1500.0; // no beats announced after this long without an accent
constexpr double kNoAccentForgetMs = 4000.0; // the tempo forgotten after this long
// An onset shows in the onset strength once it reaches the middle of the
// analysis window: announce that much earlier than the frame the score names.
constexpr double kAnalysisDelayMs = 0.5 * kFftSize * 1000.0 / gx::audio::kSampleRate;
} // namespace

TBeatTracker::TBeatTracker()
    : tempo_(kFrameMs)
{
}

uint32_t TBeatTracker::FftCode() const
{
    return gx::audio::kFft1024;
}

void TBeatTracker::Reset()
{
    onset_.Reset();
    level_ = 0;
    lastAccent_ = -1;
    ForgetRhythm();
}

void TBeatTracker::ForgetRhythm()
{
    tempo_.Reset();
    onsets_.clear();
    kick_.clear();
    body_.clear();
    rises_.clear();
    tone_.clear();
    cumulative_.clear();
    lastFrame_ = -1;
    lastBeat_ = -1;
    scheduled_ = -1;
    drift_ = 0;
    driftPeriod_ = 0;
    silentMs_ = 0;
    sinceTempo_ = 0;
    bar_.Reset();
    for (double &lead : phaseLead_)
        lead = 0;
    leadPeriod_ = 0;
}

int TBeatTracker::Tempo() const
{
    const double period = PeriodMs();
    if (period <= 0)
        return 0;
    return std::min(5119, int(std::lround(600000.0 / period)));
}

void TBeatTracker::PrepareWeights()
{
    const double p = tempo_.Period();
    if (p == weightsPeriod_)
        return;
    weightsPeriod_ = p;
    const int last = int(std::ceil(2 * p));
    weights_.assign(last + 1, 0.0);
    for (int d = std::max(1, int(std::floor(p / 2))); d <= last; ++d) {
        const double x = kTightness * std::log(d / p);
        weights_[d] = std::exp(-0.5 * x * x);
    }
}

// Best weighted score one period before frame (score[i] is frame first + i).
double TBeatTracker::CumulativeFrom(const std::vector<double> &score, int64_t frame, int64_t first) const
{
    double best = 0;
    for (int d = 1; d < int(weights_.size()); ++d) {
        if (weights_[d] == 0)
            continue;
        const int64_t i = frame - d - first;
        if (i < 0)
            break;
        if (i < int64_t(score.size()))
            best = std::max(best, weights_[d] * score[i]);
    }
    return best;
}

void TBeatTracker::AddFrame(const TOnsets &frame)
{
    ++lastFrame_;
    if (level_ > 0 && frame.total > kAccent * level_)
        lastAccent_ = lastFrame_;
    level_ += (frame.total - level_) / kLevelFrames;
    const double onset = frame.total;
    onsets_.push_back(float(onset));
    kick_.push_back(float(frame.kick));
    body_.push_back(float(frame.body));
    rises_.push_back(std::to_array(frame.rises));
    tone_.push_back(std::to_array(frame.tone));
    double c = frame.total;
    if (tempo_.Period() > 0) {
        PrepareWeights();
        const int64_t first = lastFrame_ - int64_t(cumulative_.size());
        c = (1 - kCarry) * frame.total + kCarry * CumulativeFrom(cumulative_, lastFrame_, first);
    }
    cumulative_.push_back(c);
    const size_t keep = size_t(kHistorySeconds * 1000.0 / kFrameMs);
    if (onsets_.size() > 2 * keep) {
        onsets_.erase(onsets_.begin(), onsets_.end() - keep);
        kick_.erase(kick_.begin(), kick_.end() - keep);
        body_.erase(body_.begin(), body_.end() - keep);
        rises_.erase(rises_.begin(), rises_.end() - keep);
        tone_.erase(tone_.begin(), tone_.end() - keep);
        cumulative_.erase(cumulative_.begin(), cumulative_.end() - keep);
    }
    if (++sinceTempo_ >= kTempoEveryFrames) {
        sinceTempo_ = 0;
        const size_t n = std::min(onsets_.size(), keep);
        tempo_.Estimate(std::vector<float>(onsets_.end() - n, onsets_.end()),
                        std::vector<float>(kick_.end() - n, kick_.end()), std::vector<float>(body_.end() - n, body_.end()));
    }
}

// How far the beats should move: each band's rises summed near the last
// beats, half and a quarter of a period away, and the places compared by the
// product over the bands (a sum of logs), so the place where most bands rise
// together wins, not the one where one loud band does (an off-beat bass under
// a four-to-the-floor kick, kicks that anticipate the beat). atOnce: the
// first beat after a lock, where the best place is taken without a lead.
// Answers the shift in frames, 0 to stay.
double TBeatTracker::PhaseShift(int64_t first, bool atOnce)
{
    const double p = tempo_.Period();
    const int reach = std::max(1, int(std::lround(p / 16)));
    constexpr int kBands = TOnsets::kRiseBands;
    auto near = [&](double centre, int band) {
        float best = 0;
        for (int64_t f = int64_t(std::lround(centre)) - reach; f <= int64_t(std::lround(centre)) + reach; ++f)
            if (f >= first && f <= lastFrame_)
                best = std::max(best, rises_[size_t(f - first)][size_t(band)]);
        return double(best);
    };
    const double shifts[] = {0.0, p / 2, p / 4, -p / 4};
    double sums[4][kBands] = {};
    int beats = 0;
    for (double b = double(lastBeat_); b - p / 2 >= double(first) && beats < kPhaseBeats; b -= p, ++beats)
        for (int i = 0; i < 4; ++i)
            for (int band = 0; band < kBands; ++band)
                sums[i][band] += near(b + shifts[i], band);
    if (beats < kPhaseFirstBeats)
        return 0;
    double score[4] = {};
    for (int i = 0; i < 4; ++i)
        for (int band = 0; band < kBands; ++band)
            score[i] += std::log(kRiseFloor * beats + sums[i][band]) / kBands;
    // The eighths: the beats and their off-beats together, the same grid for
    // the beats and half a period away, another a quarter period away. A move
    // by a quarter period is judged by both: kicks pushed a sixteenth ahead of
    // the beat have no eighths around them, the snares and hats on it do.
    double eighths[2] = {};
    for (int band = 0; band < kBands; ++band) {
        eighths[0] += std::log(kRiseFloor * beats + sums[0][band] + sums[1][band]) / kBands;
        eighths[1] += std::log(kRiseFloor * beats + sums[2][band] + sums[3][band]) / kBands;
    }
    // Each other place gathers how much better it did beat after beat,
    // forgetting slowly: a clear lead moves the beats at once, a slight one
    // that lasts moves them after a few bars, a passing one not at all.
    if (std::abs(p - leadPeriod_) > kSameLeadTempo * p) { // another tempo: the leads at the old one say nothing
        for (double &lead : phaseLead_)
            lead = 0;
        leadPeriod_ = p;
    }
    int best = 1;
    for (int i = 1; i < 4; ++i) {
        const double grid = i == 1 ? 0.0 : kEighthsWeight * (eighths[1] - eighths[0]);
        // Never below nothing: a place that did worse for a while (the first
        // bars, a fill) owes no debt when it starts doing better.
        phaseLead_[i] = std::max(0.0, kLeadKeep * phaseLead_[i] + (score[i] - score[0]) + grid);
        if (phaseLead_[i] > phaseLead_[best])
            best = i;
    }
    if (phaseLead_[best] <= (atOnce ? 0.0 : kLeadToMove))
        return 0;
    for (double &lead : phaseLead_)
        lead = 0;
    return shifts[best];
}

// Carries the cumulative score on into the next period with no new onsets and
// picks the frame where it peaks, near one period after the last beat.
void TBeatTracker::Predict()
{
    const double p = tempo_.Period();
    PrepareWeights();
    const int64_t first = lastFrame_ - int64_t(cumulative_.size()) + 1;
    const bool firstBeat = lastBeat_ < 0;
    if (firstBeat) { // first beat: the strongest score of the last period
        const int span = std::min<int>(int(cumulative_.size()), int(std::lround(p)));
        const auto from = cumulative_.end() - span;
        lastBeat_ = first + (std::max_element(from, cumulative_.end()) - cumulative_.begin());
    }
    bar_.AddBeat({kick_, body_, tone_}, lastBeat_ - first, lastBeat_, p);
    if (const double shift = PhaseShift(first, firstBeat))
        lastBeat_ += int64_t(std::lround(shift));
    std::vector<double> score = cumulative_;
    const int ahead = int(std::ceil(1.5 * p));
    const double expected = double(lastBeat_) + p;
    const double spread = p / 6.0;
    double best = -1;
    int64_t bestFrame = -1;
    for (int j = 1; j <= ahead; ++j) {
        const int64_t f = lastFrame_ + j;
        const double c = kCarry * CumulativeFrom(score, f, first);
        score.push_back(c);
        const double x = (double(f) - expected) / spread;
        const double s = c * std::exp(-0.5 * x * x);
        if (s > best) {
            best = s;
            bestFrame = f;
        }
    }
    // Where did the last beat's onset really peak? A steady lead or lag of the
    // onsets (a tempo on the move) moves the next beat along with it.
    if (std::abs(p - driftPeriod_) > 0.04 * p) { // another tempo: the old drift says nothing
        drift_ = 0;
        driftPeriod_ = p;
    }
    if (lastBeat_ >= 0) {
        const int64_t reach = int64_t(p / 10);
        int64_t peak = -1;
        float strongest = 0;
        for (int64_t f = lastBeat_ - reach; f <= lastBeat_ + reach && f <= lastFrame_; ++f) {
            const int64_t i = f - first;
            if (i >= 0 && onsets_[size_t(i)] > strongest) {
                strongest = onsets_[size_t(i)];
                peak = f;
            }
        }
        if (peak >= 0)
            drift_ = (1 - kDriftFollow) * drift_ + kDriftFollow * double(peak - lastBeat_);
        drift_ = std::clamp(drift_, -p / 16, p / 16);
    }
    scheduled_ = std::max(lastFrame_ + 1, bestFrame + int64_t(std::lround(drift_)));
}

TDetection::TResult TBeatTracker::Tick(const float *magnitudes, int count, int64_t now)
{
    const TOnsets onset = onset_.Next(magnitudes, count, double(gx::audio::kSampleRate) / kFftSize);
    bar_.AddSpectrum(int64_t(std::floor(double(now) / kFrameMs)), magnitudes, count, double(gx::audio::kSampleRate) / kFftSize);
    if (lastTick_ >= 0 && onset_.Loudness() < kSilence) {
        silentMs_ += double(now - lastTick_);
        if (silentMs_ >= kSilenceResetMs) {
            Reset();
            lastTick_ = now;
            return {false, 0};
        }
    } else {
        silentMs_ = 0;
    }
    lastTick_ = now;

    const int64_t frame = int64_t(std::floor(double(now) / kFrameMs));
    if (lastFrame_ < 0)
        lastFrame_ = frame - 1;
    if (frame <= lastFrame_) { // two ticks in one frame: keep the stronger
        if (!onsets_.empty()) {
            onsets_.back() = std::max(onsets_.back(), float(onset.total));
            kick_.back() = std::max(kick_.back(), float(onset.kick));
            body_.back() = std::max(body_.back(), float(onset.body));
            for (int b = 0; b < TOnsets::kRiseBands; ++b)
                rises_.back()[size_t(b)] = std::max(rises_.back()[size_t(b)], onset.rises[b]);
            tone_.back() = std::to_array(onset.tone);
        }
    } else {
        TOnsets gap; // a late tick: the frames between rise nowhere and sound as this one
        std::copy(std::begin(onset.tone), std::end(onset.tone), std::begin(gap.tone));
        while (lastFrame_ < frame - 1)
            AddFrame(gap);
        AddFrame(onset);
    }

    const double sinceAccentMs = lastAccent_ < 0 ? 0 : double(lastFrame_ - lastAccent_) * kFrameMs;
    if (sinceAccentMs >= kNoAccentForgetMs)
        ForgetRhythm();
    TResult result;
    result.tempo = Tempo();
    const double p = tempo_.Period();
    if (p <= 0)
        return result;
    if (sinceAccentMs >= kNoAccentQuietMs) { // no rhythm now: keep the tempo a while, say no beat
        scheduled_ = -1;
        lastBeat_ = -1;
        return result;
    }
    if (scheduled_ < 0 && (lastBeat_ < 0 || double(lastFrame_) >= double(lastBeat_) + p / 2))
        Predict();
    if (scheduled_ >= 0 && double(scheduled_) * kFrameMs - kAnalysisDelayMs <= double(now) + kFrameMs / 2) {
        result.beat = true;
        result.barBeat = bar_.PlaceOfNext();
        bar_.Announced();
        lastBeat_ = scheduled_;
        scheduled_ = -1;
    }
    return result;
}
