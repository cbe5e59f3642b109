/*
 * Keeps a Link session in step with the detected beats while the check box is on. Share creates or
 * drops the session, and its existence is the on state that Beat tests. Beat captures the session
 * state, changes tempo and phase in that copy, and commits both together.
 */
#include "TLinkLeader.h"

#include <QCheckBox>
#include <QSettings>

#include "TStoredSettings.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char *kKey = "sharelink";
constexpr double kQuantum = 4.0;

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Glimmerax", "Beat Detection");
}

// GLIMMERAX_LINK_OFF keeps every Link peer of this system off the network.
bool NetworkAllowed()
{
    return std::getenv("GLIMMERAX_LINK_OFF") == nullptr;
}

} // namespace

struct TLinkLeader::TSession {
    ableton::Link link{120.0};
    int tempo = 0;            // the last tempo proposed
    bool jumpPending = false; // a beat far off the session's grid, waiting for a second one
    double jump = 0;
};

TLinkLeader::TLinkLeader(QWidget *window)
{
    box_ = new QCheckBox(QStringLiteral("Share tempo via Link"), window);
    box_->setObjectName("cbShareLink");
    box_->setGeometry(512, 114, 166, 16);
    bool ok = false;
    const int stored = Store().value(kKey, 0).toInt(&ok);
    box_->setChecked(ok && stored != 0);
    // Applied by hand, before the connect, because the setChecked above has no listener yet.
    Share(box_->isChecked());
    QObject::connect(box_, &QCheckBox::toggled, box_, [this](bool on) { Share(on); });
}

TLinkLeader::~TLinkLeader()
{
    session_.reset();
}

void TLinkLeader::Share(bool on)
{
    if (!on || !NetworkAllowed()) {
        session_.reset(); // leaves the session
        return;
    }
    if (!session_) {
        session_ = std::make_unique<TSession>();
        session_->link.enable(true);
    }
}

void TLinkLeader::Beat(int tempo)
{
    if (!session_)
        return;
    TSession &s = *session_;
    const auto now = s.link.clock().micros();
    auto state = s.link.captureAppSessionState();
    // 1285 proposes 128.5 BPM; 0 or an unchanged tempo leaves the session's tempo alone, so a
    // peer's own change stands until the detected value moves.
    if (tempo > 0 && tempo != s.tempo) {
        state.setTempo(std::clamp(tempo / 10.0, 20.0, 999.0), now);
        s.tempo = tempo;
    }
    const double beat = state.beatAtTime(now, kQuantum);
    const double nearest = std::round(beat);
    const double off = beat - nearest;
    // With a session beat of 7.4, off is 0.4 and only remembered; the next beat at 8.45 gives
    // 0.45, within 0.1 of it, so beat 8 is forced there.
    const bool confirmed = s.jumpPending && std::fabs(off - s.jump) < 0.1;
    if (std::fabs(off) <= 0.25 || confirmed) {
        state.forceBeatAtTime(nearest, now, kQuantum);
        s.jumpPending = false;
    } else {
        s.jumpPending = true;
        s.jump = off;
    }
    s.link.commitAppSessionState(state);
}

void TLinkLeader::Save() const
{
    SaveStoredValue(kKey, box_ && box_->isChecked() ? 1 : 0);
}
