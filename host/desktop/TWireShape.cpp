#include "TWireShape.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace WireShape {

QPainterPath Curve(const QPointF &from, const QPointF &to)
{
    // The handles grow with the distance, and stay long when the input lies
    // above the output, where the curve has to turn round.
    const qreal dy = to.y() - from.y();
    const qreal reach = std::max<qreal>(24, dy > 0 ? dy / 2 : std::abs(dy) / 2 + std::abs(to.x() - from.x()) / 4 + 24);
    QPainterPath path(from);
    path.cubicTo(from + QPointF(0, reach), to - QPointF(0, reach), to);
    return path;
}

QPolygonF Arrow(const QPointF &to)
{
    return QPolygonF({to, to + QPointF(-ArrowHalfWidth, -ArrowLength), to + QPointF(ArrowHalfWidth, -ArrowLength)});
}

bool Near(const QPainterPath &curve, const QPointF &at)
{
    const QRectF box = curve.controlPointRect().adjusted(-HitTolerance, -HitTolerance, HitTolerance, HitTolerance);
    if (!box.contains(at))
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(2 * HitTolerance);
    return stroker.createStroke(curve).contains(at);
}

} // namespace WireShape
