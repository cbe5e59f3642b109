/*
 * The surface on which wires, the selection and the start hint are painted, and which receives the
 * mouse. It holds no state of its own beyond the view: painting goes to the view's wire painter
 * and mouse events to its mouse object, whose current mode decides what a movement or click means.
 * Carrying comes before the selection band, and the band before hovering over wires.
 */
#include "TDesktopCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "TDesktopMouse.h"
#include "TDesktopView.h"
#include "TWirePainter.h"

TDesktopCanvas::TDesktopCanvas(TDesktopView *view) : QWidget(nullptr), view_(view)
{
    // Without tracking, Qt reports movement only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

bool TDesktopCanvas::ShowsStartHint() const
{
    return view_->Modules().empty() && !view_->Nested() && view_->Shown();
}

void TDesktopCanvas::paintEvent(QPaintEvent *e)
{
    // Qt does not repeat a skipped paint event, so another update must follow once the count is
    // back to zero.
    if (view_->UpdateCount() > 0)
        return;
    QPainter p(this);
    // The part of the canvas inside the scroll area's viewport.
    const QRect seen = parentWidget() ? QRect(-pos(), parentWidget()->size()) : rect();
    view_->Wires().Paint(p, e->rect() & seen);
    view_->Wires().PaintSelection(p, e->rect());
    if (ShowsStartHint())
        paintStartHint(p, seen);
}

// The box is 80 pixels narrower than the visible part, within 200 to 520: a width of 400 gives
// 320.
void TDesktopCanvas::paintStartHint(QPainter &p, const QRect &seen)
{
    // Where to begin, until the first module is placed.
    const QRect box(seen.left() + 40, seen.top() + 40, std::min(520, std::max(200, seen.width() - 80)), 140);
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlpha(150);
    p.setPen(ink);
    QFont font = p.font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    p.setFont(font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, StartHint);
}

void TDesktopCanvas::mouseMoveEvent(QMouseEvent *e)
{
    TDesktopMouse &mouse = view_->Mouse();
    const QPoint at = e->position().toPoint();
    if (mouse.Carrying())
        mouse.CarryTo(at);
    else if (mouse.BandActive())
        mouse.MoveBand(at);
    else
        mouse.HoverWire(at);
}

void TDesktopCanvas::mousePressEvent(QMouseEvent *e)
{
    TDesktopMouse &mouse = view_->Mouse();
    // Comes before the lock check, so a carry can be dropped with whichever button, even on a
    // locked desktop.
    if (mouse.Carrying()) {
        mouse.DropCarry();
        return;
    }
    if (view_->Mouse().RefuseIfLocked())
        return;
    if (e->button() == Qt::LeftButton)
        mouse.BeginBand(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
}

void TDesktopCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (view_->Locked())
        return;
    // A left press that dropped a carry began no band, yet its release arrives here too.
    if (e->button() == Qt::LeftButton)
        view_->Mouse().EndBand(e->position().toPoint());
    else if (e->button() == Qt::RightButton && !view_->Mouse().BandActive() && view_->Host())
        view_->Host()->DesktopPopup(e->position().toPoint());
}
