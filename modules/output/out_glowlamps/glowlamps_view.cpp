// MultiRGBLight's lamps: eight circles in a row, each in its lamp's colour.
#include <QPainter>

#include "glowlamps.h"
#include "paint_box.h"

void PaintGlowlamps(QPainter &p, const QRect &dirty, const TDetails &d)
{
    p.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < kLampCount; ++j) {
        const gx::TBoxPlace place = LampPlace(j);
        const QRect lamp(place.left, place.top, place.width, place.height);
        // A change to one lamp dirties just its own box, so the other seven are skipped here.
        if (!dirty.intersects(lamp))
            continue;
        const QColor colour = gx::QColourOf(d.colours[static_cast<std::size_t>(j)]);
        p.setPen(colour);
        p.setBrush(colour);
        // The half-pixel inset keeps the one-pixel outline inside the box: lamp 1, at x 72 to 128,
        // is drawn from 72.5 to 127.5.
        p.drawEllipse(QRectF(lamp).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
