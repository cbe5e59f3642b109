#include "WireShape.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace WireShape {

namespace {
// How far the curve's handles reach down from the output and up from the input.
// They grow with the distance, and stay long when the input lies above the
// output, where the curve has to turn round.
qreal reach(const QPointF &from, const QPointF &to)
{
    const qreal dy = to.y() - from.y();
    return std::max<qreal>(24, dy > 0 ? dy / 2 : std::abs(dy) / 2 + std::abs(to.x() - from.x()) / 4 + 24);
}
} // namespace

QRectF Bounds(const QPointF &from, const QPointF &to)
{
    // A cubic curve lies within the box of its control points.
    const qreal r = reach(from, to);
    const qreal margin = ArrowLength + 2;
    static_assert(ArrowLength + 2 > HitTolerance, "Near relies on the bounds holding every point near the curve");
    return QRectF(QPointF(std::min(from.x(), to.x()), std::min(from.y(), to.y() - r)),
                  QPointF(std::max(from.x(), to.x()), std::max(from.y() + r, to.y())))
        .adjusted(-margin, -margin, margin, margin);
}

QPainterPath Curve(const QPointF &from, const QPointF &to)
{
    const qreal reach = WireShape::reach(from, to);
    QPainterPath path(from);
    path.cubicTo(from + QPointF(0, reach), to - QPointF(0, reach), to);
    return path;
}

QPolygonF Polyline(const QPointF &from, const QPointF &to)
{
    const qreal r = reach(from, to);
    const QPointF c1 = from + QPointF(0, r), c2 = to - QPointF(0, r);
    QPolygonF points;
    points.reserve(Segments + 1);
    for (int i = 0; i <= Segments; ++i) {
        const qreal t = qreal(i) / Segments, u = 1 - t;
        points << u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to;
    }
    return points;
}

QPolygonF Arrow(const QPointF &to)
{
    return QPolygonF({to, to + QPointF(-ArrowHalfWidth, -ArrowLength), to + QPointF(ArrowHalfWidth, -ArrowLength)});
}

bool Near(const QPointF &from, const QPointF &to, const QPointF &at)
{
    if (!Bounds(from, to).contains(at)) // its margin is wider than HitTolerance
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(2 * HitTolerance);
    return stroker.createStroke(Curve(from, to)).contains(at);
}

} // namespace WireShape
