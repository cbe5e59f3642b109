// Link's headers (and asio's) are compiled here only.
#include "link_session.h"

#include <ableton/Link.hpp>

#include <atomic>
#include <cstdlib>

namespace gx {

struct TLinkSession::Impl {
    explicit Impl(double bpm) : link(bpm) {}
    ableton::Link link;
    std::atomic<int> peers{0};
};

TLinkSession::TLinkSession(double bpm) : impl_(std::make_unique<Impl>(bpm))
{
    Impl *impl = impl_.get();
    // Link calls this on a thread of its own, hence the atomic. The raw pointer holds because Impl
    // stays at one heap address.
    impl_->link.setNumPeersCallback([impl](std::size_t n) { impl->peers.store(static_cast<int>(n)); });
}

TLinkSession::~TLinkSession()
{
    // Detached first: peers is declared after link and so destroyed before it, and a late callback
    // would write to a dead member.
    impl_->link.setNumPeersCallback([](std::size_t) {});
    impl_->link.enable(false);
}

bool TLinkSession::NetworkAllowed()
{
    return std::getenv("GLIMMERAX_LINK_OFF") == nullptr;
}

void TLinkSession::Enable(bool on)
{
    on = on && NetworkAllowed();
    if (impl_->link.isEnabled() == on)
        return;
    impl_->link.enable(on);
    // Shows 0 at once instead of relying on a callback after leaving.
    if (!on)
        impl_->peers.store(0);
}

bool TLinkSession::Enabled() const
{
    return impl_->link.isEnabled();
}

int TLinkSession::Peers() const
{
    return impl_->peers.load();
}

TLinkSession::TMicros TLinkSession::Now() const
{
    return impl_->link.clock().micros();
}

TLinkSession::TSample TLinkSession::Sample(TMicros now, TMicros ahead, double quantum) const
{
    const auto state = impl_->link.captureAudioSessionState();
    TSample s;
    s.tempo = state.tempo();
    // The beat is taken at ahead and the phase at now. TLink passes half a pass: with 10 ms
    // passes, ahead is now + 5000 microseconds.
    s.beatAhead = state.beatAtTime(ahead, quantum);
    s.phase = state.phaseAtTime(now, quantum);
    return s;
}

void TLinkSession::ProposeTempo(double bpm, TMicros now)
{
    auto state = impl_->link.captureAudioSessionState();
    state.setTempo(bpm, now);
    impl_->link.commitAudioSessionState(state);
}

} // namespace gx
