// One peer of the Ableton Link session on the local network. Link runs its own
// threads for the network; the pass only samples the session timeline and
// commits a proposed tempo, both without locks or allocation. Enabling and
// disabling take Link's locks: never from the pass.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace gx {

class TLinkSession {
public:
    using TMicros = std::chrono::microseconds;

    struct TSample {
        double tempo = 0;     // BPM of the session
        double beatAhead = 0; // beat position at the time asked for ahead
        double phase = 0;     // 0 <= phase < quantum at the time of the sample
    };

    explicit TLinkSession(double bpm);
    ~TLinkSession();
    TLinkSession(const TLinkSession &) = delete;
    TLinkSession &operator=(const TLinkSession &) = delete;

    // Joins (on) or leaves the session; with GLIMMERAX_LINK_OFF set in the
    // environment no peer ever joins (tests, shows that must keep off the network).
    void Enable(bool on);
    static bool NetworkAllowed();
    bool Enabled() const;
    // Other peers in the session; any thread.
    int Peers() const;
    // Link's clock (the same on every process of the machine).
    TMicros Now() const;

    // For the pass (always the same thread).
    TSample Sample(TMicros now, TMicros ahead, double quantum) const;
    void ProposeTempo(double bpm, TMicros now);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gx
