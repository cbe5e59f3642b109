#include "TWirePainter.h"

#include <QColor>
#include <QPainter>

#include <unordered_set>

#include "TConnector.h"
#include "TDesktopMouse.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "WireShape.h"
#include "engine/TViewOptions.h"

bool TWirePainter::WireEnds(const TOutput *out, QPointF &from, QPointF &to) const
{
    const TModule *m = out->Module();
    const TModule *t = out->Target();
    if (!t || (!view_.ShowHiddenModules() && (m->Hidden() || t->Hidden())))
        return false;
    from = m->Place() + out->WireEnd();
    to = t->Place() + out->TargetPort()->WireEnd();
    return true;
}

void TWirePainter::forEachShownWire(const std::function<void(TOutput *, const QColor &)> &visit) const
{
    const TViewOptions *s = GxViewOptions();
    const std::vector<TModule *> &modules = view_.Modules();
    if (!s || s->PaintUnpoweredLines)
        for (const TModule *m : modules)
            for (int o = 1; o <= m->OutputCount(); ++o)
                visit(m->Output(o), QColor(128, 128, 128));
    if (s && s->PaintPoweredLines) {
        std::unordered_set<const TModule *> drawn;
        std::function<void(const TModule *)> tree = [&](const TModule *m) {
            if (!drawn.insert(m).second)
                return;
            for (int o = 1; o <= m->OutputCount(); ++o) {
                TOutput *out = m->Output(o);
                visit(out, QColor(0, 0, 255));
                if (out->Target())
                    tree(out->Target());
            }
        };
        for (const TModule *m : modules)
            if ((m->InputCount() == 0 || m->PatchModule().RunsEveryPass) && m->OutputCount() > 0)
                tree(m);
    }
}

void TWirePainter::Paint(QPainter &p, const QRect &dirty) const
{
    // Smooth (antialiased) wires two pixels wide, the curve as straight pieces:
    // the canvas repaints only when wires or panels move or scroll, never for a
    // pass (the ports lie on the panels).
    p.setRenderHint(QPainter::Antialiasing);
    auto drawWire = [&](const TOutput *out, const QColor &colour) {
        QPointF from, to;
        if (!WireEnds(out, from, to) || !WireShape::Bounds(from, to).intersects(dirty))
            return; // stroking a curve costs: only those in the repainted part
        // Two one-pixel polylines side by side: the raster engine's cosmetic
        // stroker draws them smooth at a fraction of a wide pen's cost. Each
        // runs through the middle of its pixel column, so upright stretches
        // stay crisp: the two columns right of the end's x, as before.
        QPolygonF line = WireShape::Polyline(from, to);
        line.translate(0.5, 0);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        line.translate(1, 0);
        p.drawPolyline(line);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(WireShape::Arrow(to + QPointF(0.5, 0.5))); // centred on the tip's pixel
    };
    forEachShownWire(drawWire);
    const TDesktopMouse &mouse = view_.Mouse();
    if (const TOutput *highlighted = mouse.HighlightedOutput())
        drawWire(highlighted, QColor(255, 0, 0));
    if (const TConnector *dragFrom = mouse.WireDragFrom()) {
        // The wire to be: the same curve, from an output down to the cursor or
        // from the cursor down into an input.
        const QPointF port = dragFrom->Module()->Place() + dragFrom->WireEnd();
        const QPointF cursor = mouse.WireDragTo();
        p.setPen(QPen(QColor(255, 0, 0), WireShape::Width, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(dragFrom->IsInput() ? WireShape::Polyline(cursor, port) : WireShape::Polyline(port, cursor));
    }
}

TOutput *TWirePainter::WireAt(const QPoint &canvasPos) const
{
    TOutput *found = nullptr;
    forEachShownWire([&](TOutput *out, const QColor &) {
        QPointF from, to;
        if (WireEnds(out, from, to) && WireShape::Near(from, to, canvasPos))
            found = out; // the last one painted lies on top
    });
    return found;
}

void TWirePainter::PaintSelection(QPainter &p, const QRect &dirty) const
{
    // A band just outside each selected panel, bright with a dark edge, so that
    // it reads on a light and on a dark desktop alike. The opaque panel covers
    // the inside.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TModule *m : view_.Modules()) {
        if (!m->Selected() || !m->isVisible())
            continue;
        const QRect outer = m->geometry().adjusted(-Outline, -Outline, Outline, Outline);
        if (!dirty.intersects(outer))
            continue;
        p.fillRect(outer, QColor(20, 20, 20));
        p.fillRect(outer.adjusted(1, 1, -1, -1), QColor(255, 140, 0));
    }
}
