/*
 * Paints a title into an opaque image when its text, look or size changes, and otherwise only
 * copies that image. On a scaled painter or device it draws the text directly and leaves the image
 * as it was.
 */
#include "TTitleFace.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

void TTitleFace::Draw(QPainter &p, const QRect &rect, int flags, const QFont &font, const QColor &pen,
                      const QColor &background, const QString &title)
{
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Kept pixels are device pixels: at a zoom the title is drawn scaled.
    if (ratio != 1.0 || p.deviceTransform().type() > QTransform::TxTranslate) {
        p.save();
        p.setFont(font);
        p.setPen(pen);
        p.drawText(rect, flags, title);
        p.restore();
        return;
    }
    // The position is not compared, so a title that only moves is copied; a width going from 100
    // to 101 repaints it.
    if (!kept_ || image_.size() != rect.size() || title_ != title || font_ != font || pen_ != pen.rgb()
        || background_ != background.rgb() || flags_ != flags) {
        image_ = QImage(rect.size(), QImage::Format_RGB32);
        image_.fill(background);
        QPainter t(&image_);
        t.setFont(font);
        t.setPen(pen);
        t.drawText(QRect(QPoint(0, 0), rect.size()), flags, title);
        t.end();
        title_ = title;
        font_ = font;
        pen_ = pen.rgb();
        background_ = background.rgb();
        flags_ = flags;
        kept_ = true;
    }
    p.drawImage(rect.topLeft(), image_);
}
