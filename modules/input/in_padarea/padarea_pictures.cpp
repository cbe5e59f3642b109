// ScreenStick's pictures: the pad's grid and the faces of the five buttons.
#include "padarea_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

const QImage &StickBitmap()
{
    static const QImage stick = [] {
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QColor(192, 192, 192));
        // Lines every 16 pixels, one of them through the centre pixel 63 (the
        // position 2559 of the centre button).
        for (int k = 15; k < 128; k += 16) {
            p.drawLine(k, 0, k, 127);
            p.drawLine(0, k, 127, k);
        }
        p.setPen(Qt::black);
        p.drawLine(63, 0, 63, 127);
        p.drawLine(0, 63, 127, 63);
        return image;
    }();
    return stick;
}

QIcon PadButtonIcon(PadButton which)
{
    constexpr int size = 28;
    QPixmap face(size, size);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    if (which == PadButton::Centre) {
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(size / 2.0, size / 2.0), 5.0, 5.0);
        return QIcon(face);
    }
    // An outlined arrow pointing up, turned for the other directions.
    QPainterPath arrow;
    arrow.moveTo(14, 2);
    arrow.lineTo(26, 14);
    arrow.lineTo(19, 14);
    arrow.lineTo(19, 26);
    arrow.lineTo(9, 26);
    arrow.lineTo(9, 14);
    arrow.lineTo(2, 14);
    arrow.closeSubpath();
    const qreal angle = which == PadButton::Right ? 90 : which == PadButton::Down ? 180
                                                     : which == PadButton::Left   ? 270
                                                                                  : 0;
    QTransform turn;
    turn.translate(size / 2.0, size / 2.0).rotate(angle).translate(-size / 2.0, -size / 2.0);
    p.setBrush(Qt::white);
    p.drawPath(turn.map(arrow));
    return QIcon(face);
}
