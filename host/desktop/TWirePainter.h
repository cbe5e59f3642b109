// TWirePainter: the wires of a desktop as the view options show them (grey
// unpowered, blue powered, red highlighted, the dashed wire being dragged) and
// the ring around selected panels; and which wire lies under a canvas point.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <functional>

class QColor;
class QPainter;
class TDesktopView;
class TOutput;

class TWirePainter {
public:
    explicit TWirePainter(const TDesktopView &view) : view_(view) {}

    // The selection ring's width outside a panel.
    static constexpr int Outline = 4;

    // A wire's end points on the canvas (at its output, at its input); false
    // when the output is unwired or an end's module is hidden.
    bool WireEnds(const TOutput *out, QPointF &from, QPointF &to) const;
    // The shown wire under a canvas point (its output), or null.
    TOutput *WireAt(const QPoint &canvasPos) const;
    // The wires crossing `dirty` (canvas coordinates).
    void Paint(QPainter &p, const QRect &dirty) const;
    void PaintSelection(QPainter &p, const QRect &dirty) const;

private:
    // The wires the view options show, each with its colour, in painting order.
    void forEachShownWire(const std::function<void(TOutput *, const QColor &)> &visit) const;

    const TDesktopView &view_;
};
