// A wire's bounds against its curve: the hover test and the repaint of a wire
// use the bounds only, so every painted point of the curve and the arrowhead,
// with the hover tolerance around it, must lie inside them, whichever way the
// input lies from the output.
#include <gtest/gtest.h>

#include <QPainterPath>

#include "desktop/WireShape.h"

namespace {

TEST(WireShape, TheBoundsHoldTheWholeCurveAndArrowheadWhereverTheInputLies)
{
    struct Case {
        const char *name;
        QPointF from, to;
    } cases[] = {
        {"input far below", {100, 40}, {100, 600}},
        {"input just below", {100, 100}, {140, 110}},
        {"input level with the output", {100, 300}, {400, 300}},
        {"input above", {300, 500}, {300, 100}},
        {"input above and left", {600, 500}, {80, 60}},
        {"input above and right", {60, 400}, {500, 60}},
        {"input a little above", {100, 300}, {120, 290}},
    };
    const qreal tolerance = WireShape::HitTolerance;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF bounds = WireShape::Bounds(c.from, c.to);
        const QPainterPath curve = WireShape::Curve(c.from, c.to);
        QRectF needed = curve.boundingRect();
        needed |= WireShape::Arrow(c.to).boundingRect();
        needed.adjust(-tolerance, -tolerance, tolerance, tolerance);
        EXPECT_TRUE(bounds.contains(needed)) << "bounds " << bounds.top() << ".." << bounds.bottom() << " x "
                                             << bounds.left() << ".." << bounds.right() << ", needed "
                                             << needed.top() << ".." << needed.bottom() << " x " << needed.left()
                                             << ".." << needed.right();
        // The painted polyline lies within them too, and each of its points is
        // on the wire for the mouse.
        for (const QPointF &p : WireShape::Polyline(c.from, c.to)) {
            EXPECT_TRUE(bounds.contains(p));
            EXPECT_TRUE(WireShape::Near(c.from, c.to, p + QPointF(tolerance / 2, 0)));
        }
        // The curve's highest and lowest points are on the wire for the mouse.
        QPointF top = c.from, bottom = c.from;
        for (int i = 0; i <= 200; ++i) {
            const QPointF p = curve.pointAtPercent(i / 200.0);
            top = p.y() < top.y() ? p : top;
            bottom = p.y() > bottom.y() ? p : bottom;
        }
        EXPECT_TRUE(WireShape::Near(c.from, c.to, top - QPointF(0, tolerance / 2)));
        EXPECT_TRUE(WireShape::Near(c.from, c.to, bottom + QPointF(0, tolerance / 2)));
    }
}

} // namespace
