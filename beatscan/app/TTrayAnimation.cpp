/*
 * Animates a system tray icon through a frame counter that Show starts, Step advances and Hide
 * clears. The counter also runs when there is no tray; icon_ is then null and just the drawing is
 * skipped.
 */
#include "TTrayAnimation.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cmath>

TTrayAnimation::TTrayAnimation(const QString &tip, QObject *parent)
    : QObject(parent)
{
    if (!Available())
        return;
    icon_ = new QSystemTrayIcon(this);
    icon_->setToolTip(tip);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit Clicked();
    });
}

TTrayAnimation::~TTrayAnimation()
{
    Hide();
}

bool TTrayAnimation::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// A speaker cone with sound waves that grow frame by frame.
QIcon TTrayAnimation::FrameIcon(int frame)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 160));
    p.drawRect(3, 12, 6, 8);
    p.drawPolygon(QPolygon({{9, 12}, {16, 5}, {16, 27}, {9, 20}}));
    // Frames 1 to 6 give 1, 2, 3, 1, 2, 3 waves, the second round fainter.
    const int waves = (frame - 1) % 3 + 1;
    const int strength = frame <= 3 ? 255 : 150;
    p.setBrush(Qt::NoBrush);
    for (int w = 0; w < waves; ++w) {
        p.setPen(QPen(QColor(230, 60, 30, strength), 2));
        const int r = 5 + 4 * w;
        // Qt takes arc angles in sixteenths of a degree: 100 degrees starting at -50, centred on
        // (16, 16), with radii 5, 9 and 13.
        p.drawArc(QRect(16 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return QIcon(pixmap);
}

void TTrayAnimation::Show()
{
    // A second call while shown must not restart the animation at frame 1.
    if (frame_ != 0)
        return;
    frame_ = 1;
    if (icon_) {
        icon_->setIcon(FrameIcon(frame_));
        icon_->show();
    }
}

void TTrayAnimation::Step()
{
    if (frame_ == 0)
        return;
    // Wraps without passing through 0, which means hidden: 5 gives 6, 6 gives 1.
    frame_ = frame_ % 6 + 1;
    if (icon_)
        icon_->setIcon(FrameIcon(frame_));
}

void TTrayAnimation::Hide()
{
    frame_ = 0;
    if (icon_)
        icon_->hide();
}
