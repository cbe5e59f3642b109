// RGBLight's lamp: a circle in the lamp's colour filling its box.
#include <QPainter>

#include "glowlamp.h"
#include "paint_box.h"

void PaintGlowlamp(QPainter &p, uint32_t colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = gx::QColourOf(colour);
    p.setPen(c);
    p.setBrush(c);
    p.drawEllipse(QRectF(0.5, 0.5, 55, 55));
}
