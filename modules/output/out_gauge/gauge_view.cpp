// Meter's bar: green from the bottom up to the level, button face above.
#include <QPainter>

#include "gauge.h"
#include "paint_box.h"

void PaintGauge(QPainter &p, const QWidget &box, int barRows)
{
    const int top = kGaugeRows - barRows;
    if (top > 0)
        p.fillRect(0, 0, box.width(), top, gx::ButtonFace(&box));
    if (barRows > 0)
        p.fillRect(0, top, box.width(), barRows, gx::GreenColour());
}
