#include "TPortFaces.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include "PortFonts.h"
#include "TConnector.h"
#include "TPortNumbers.h"

void TPortFaces::paint(QPainter &p, TPortNumbers &numbers, const QRect &square, bool redOutline,
                       const QColor &fill, const QColor &pen, int number)
{
    // The outlined square as an aliased one-pixel drawRect paints it, in two
    // fills: the raster engine's plainest work.
    p.fillRect(square, redOutline ? QColor(Qt::red) : QColor(Qt::black));
    p.fillRect(square.adjusted(1, 1, -1, -1), fill);
    if (number < 0)
        return;
    const TPortFont &font = PortFonts::ForDigits(number < 10 ? 1 : number < 100 ? 2 : 3);
    p.setFont(font.Font);
    p.setPen(pen);
    numbers.DrawCentred(p, square.x() + square.width() / 2, square.y() + font.Baseline - numbers.Ascent(p), number);
}

void TPortFaces::Draw(QPainter &p, TPortNumbers &numbers, const QRect &square, bool redOutline,
                      const QColor &fill, const QColor &pen, int number)
{
    // Kept faces are device pixels: only where a pixel is a pixel (not at a zoom,
    // where the faces are drawn scaled).
    if (!p.device() || p.device()->devicePixelRatioF() != 1.0 || p.deviceTransform().type() > QTransform::TxTranslate
        || number > 1023
        || square.size() != QSize(TConnector::Size, TConnector::Size)) {
        paint(p, numbers, square, redOutline, fill, pen, number);
        return;
    }
    // 11 bits of number, 24 of pen, 24 of fill, one of outline.
    const uint64_t key = uint64_t(number + 1) | (uint64_t(pen.rgb() & 0xFFFFFF) << 11)
        | (uint64_t(fill.rgb() & 0xFFFFFF) << 35) | (uint64_t(redOutline) << 59);
    auto found = faces_.find(key);
    if (found == faces_.end()) {
        if (faces_.size() >= MaxKept) {
            paint(p, numbers, square, redOutline, fill, pen, number);
            return;
        }
        QImage face(square.size(), QImage::Format_RGB32);
        {
            QPainter f(&face);
            paint(f, numbers, QRect(QPoint(0, 0), square.size()), redOutline, fill, pen, number);
        }
        found = faces_.emplace(key, std::move(face)).first;
    }
    p.drawImage(square.topLeft(), found->second);
}
