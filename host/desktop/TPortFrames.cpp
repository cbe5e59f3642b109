#include "TPortFrames.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "TModule.h"

namespace {
int frameMsOfScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal hz = screen ? screen->refreshRate() : 60;
    // A rate the screen cannot have (offscreen, some drivers) counts as 60 Hz.
    return static_cast<int>(std::lround(1000.0 / (hz >= 24 && hz <= 360 ? hz : 60)));
}
} // namespace

TPortFrames::TPortFrames() : frameMs_(frameMsOfScreen())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Flush(); });
    queued_.reserve(256);
}

void TPortFrames::Queue(TModule *m)
{
    queued_.push_back(m);
    if (timer_.isActive())
        return;
    // A change after a quiet spell is shown at once; changes that follow within
    // a frame wait for the frame.
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : frameMs_;
    timer_.start(static_cast<int>(std::max<qint64>(0, frameMs_ - since)));
}

void TPortFrames::Forget(TModule *m)
{
    queued_.erase(std::remove(queued_.begin(), queued_.end(), m), queued_.end());
}

void TPortFrames::Flush()
{
    timer_.stop();
    sinceFlush_.start();
    // A panel may queue again while its repaint is asked for: walk by index.
    for (size_t k = 0; k < queued_.size(); ++k)
        queued_[k]->Ports().Flush();
    queued_.clear();
}
