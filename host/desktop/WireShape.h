// The shape of a wire on the desktop: a smooth curve from an output's end to an
// input's end with an arrowhead at the input, and the test for a point near it.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QLineF>
#include <QRectF>
#include <QVector>

namespace WireShape {

// How far (pixels) the mouse may be from a wire and still be on it.
constexpr qreal HitTolerance = 4;
// The arrowhead's length and half width.
constexpr qreal ArrowLength = 7;
constexpr qreal ArrowHalfWidth = 4;

// A cubic curve that leaves `from` downwards and arrives at `to` from above, so
// a wire to a module further up swings round instead of crossing the panels.
QPainterPath Curve(const QPointF &from, const QPointF &to);
// A rectangle that holds the painted curve and arrowhead, found without
// building the curve.
QRectF Bounds(const QPointF &from, const QPointF &to);
// The curve as straight pieces, for painting: cheaper than stroking the curve.
constexpr int Segments = 16;
// A painted wire's width (pixels, antialiased).
constexpr qreal Width = 2;
QPolygonF Polyline(const QPointF &from, const QPointF &to);
// The arrowhead whose tip is `to`, pointing down into the input, as a triangle.
QPolygonF Arrow(const QPointF &to);
// Whether `at` lies within HitTolerance of the wire from `from` to `to`. Asked
// for every wire at every mouse move: far points are turned away by the
// bounds before any curve is built.
bool Near(const QPointF &from, const QPointF &to, const QPointF &at);

} // namespace WireShape
