/*
 * Turns mouse gestures on the canvas and on module panels into changes of the desktop. A gesture's
 * start stores its state in a pointer or an anchor point, the moves read it, and the end clears
 * it. Moving, dropping and renaming report a finished change through NoteEdit, so that a drag
 * counts as one edit however many moves it took. The stored module and port pointers own nothing,
 * so Removing, Forget, WireRemoved and Reset have to be called as modules and wires go, or a later
 * mouse event would follow a dangling pointer.
 */
#include "TDesktopMouse.h"

#include <QApplication>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "TConnector.h"
#include "TDesktopScroller.h"
#include "TDesktopSelection.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "TWirePainter.h"
#include "engine/TMessages.h"
#include "TDesktopWiring.h"

bool TDesktopMouse::RefuseIfLocked() const
{
    // Besides answering, this notifies the host, so call it only when the user really tried an
    // edit. A mere query belongs to view_.Locked().
    if (!view_.Locked())
        return false;
    view_.Host()->RefusedWhileLocked();
    return true;
}

void TDesktopMouse::SetHighlightedOutput(TOutput *output)
{
    // The previous output is overwritten with its outline left as it is. To switch wires, call
    // EndHighlight first.
    highlighted_ = output;
    if (output) {
        output->SetOutlineRed(true);
        if (TInput *in = output->TargetPort())
            in->SetOutlineRed(true);
    }
    view_.Canvas()->update();
}

void TDesktopMouse::EndHighlight()
{
    if (!highlighted_)
        return;
    highlighted_->SetOutlineRed(false);
    if (TInput *in = highlighted_->TargetPort())
        in->SetOutlineRed(false);
    highlighted_ = nullptr;
    view_.Canvas()->update();
}

void TDesktopMouse::HoverWire(const QPoint &canvasPos)
{
    // On a locked desktop no wire is looked up, so hovering there ends a highlight left from
    // before.
    TOutput *wire = view_.Locked() ? nullptr : view_.Wires().WireAt(canvasPos);
    if (wire) {
        wire->Highlight();
        wire->ShowStatus();
        return;
    }
    EndHighlight();
    if (view_.Host())
        view_.Host()->ShowPortStatus(QString(), QString(), QString());
}

TConnector *TDesktopMouse::connectorAt(const QPoint &canvasPos) const
{
    // childAt gives the deepest widget, perhaps a control inside a panel, so the loop climbs the
    // parents to the module. Over the bare canvas or outside it the result is null.
    for (QWidget *p = view_.Canvas()->childAt(canvasPos); p && p != view_.Canvas(); p = p->parentWidget())
        if (auto *m = qobject_cast<TModule *>(p))
            return m->Face().PortUnder(m->mapFrom(view_.Canvas(), canvasPos));
    return nullptr;
}

void TDesktopMouse::BeginWireDrag(TConnector *from)
{
    wireDragFrom_ = from;
    // Until the first move the loose end lies on the port's own wire end, not where an earlier
    // drag stopped.
    wireDragTo_ = from->Module()->Place() + from->WireEnd();
}

void TDesktopMouse::MoveWireDrag(const QPoint &canvasPos)
{
    if (!wireDragFrom_)
        return;
    wireDragTo_ = canvasPos;
    view_.Canvas()->update();
}

void TDesktopMouse::EndWireDrag(TConnector *from, const QPoint &canvasPos)
{
    // Cleared and repainted before the drop is judged, so the dragged line vanishes on a refused
    // drop too.
    wireDragFrom_ = nullptr;
    view_.Canvas()->update();
    TConnector *to = connectorAt(canvasPos);
    // Accepted: one input and one output of two different modules.
    if (!to || to == from || to->IsInput() == from->IsInput() || to->Module() == from->Module())
        return;
    // A drag may start at either end. The test above left exactly one input and one output, which
    // is what makes these two casts valid.
    auto *out = static_cast<TOutput *>(from->IsInput() ? to : from);
    auto *in = static_cast<TInput *>(from->IsInput() ? from : to);
    view_.Wiring().MakeWire(out, in);
}

void TDesktopMouse::ModuleMousePress(TModule *m, QMouseEvent *e)
{
    // Tested before the lock and the button: while carrying, a press with any button only drops
    // the modules and starts no move.
    if (Carrying()) {
        DropCarry();
        return;
    }
    if (RefuseIfLocked())
        return;
    if (e->button() == Qt::LeftButton) {
        if (e->modifiers() & Qt::ControlModifier) {
            // Ctrl toggles the module and leaves moving_ unset, so no drag can follow.
            m->SetSelected(!m->Selected());
            return;
        }
        // A plain press selects the module alone, unless it belongs to the
        // selection: then the group moves with it, and a click without a move
        // leaves it selected alone.
        pressInGroup_ = m->Selected();
        if (!m->Selected()) {
            view_.Selection().SelectAll(false);
            m->SetSelected(true);
        }
        moving_ = m;
        grabOffset_ = e->position().toPoint();
        // Kept in global coordinates, because the panel travels with the mouse and a position
        // inside it would hardly change during a drag.
        pressAt_ = e->globalPosition().toPoint();
        pressOnTitle_ = m->Face().TitleRect().contains(grabOffset_);
        moveStart_ = m->Place();
    }
}

void TDesktopMouse::ModuleMouseMove(TModule *m, QMouseEvent *e)
{
    EndHighlight();
    if (view_.Host())
        view_.Host()->ShowPortStatus(QString(), QString(), QString());
    if (Carrying()) {
        CarryTo(m->mapTo(view_.Canvas(), e->position().toPoint()));
        return;
    }
    if (moving_ != m || !(e->buttons() & Qt::LeftButton))
        return;
    // Where the panel's top-left corner should go: with the mouse at canvas (150, 90) and a grab
    // at (10, 5) it is (140, 85).
    QPoint target = m->mapTo(view_.Canvas(), e->position().toPoint()) - grabOffset_;
    // The group's top-left corner stays inside the desktop.
    bool any = false;
    QRect group = view_.Selection().SelectionBounds(&any);
    if (!m->Selected() || !any)
        group = m->geometry();
    QPoint delta = target - m->Place();
    // With the group's left edge at 30, a delta of -50 becomes -30 and the edge stops at 0.
    delta.setX(std::max(delta.x(), -group.left()));
    delta.setY(std::max(delta.y(), -group.top()));
    if (delta.isNull())
        return;
    // One delta for the whole group keeps the distances between its modules.
    for (TModule *other : view_.modules_)
        if (other == m || (m->Selected() && other->Selected()))
            other->move(other->Place() + delta);
    view_.Canvas()->update();
}

void TDesktopMouse::ModuleMouseRelease(TModule *m, QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && moving_ == m) {
        moving_ = nullptr;
        view_.Scroller().UpdateCanvasSize();
        // A changed place makes this a move, which ends here and never counts as a click.
        if (m->Place() != moveStart_) {
            view_.NoteEdit();
            return;
        }
        // An unchanged place is not yet a click: a panel pushed against the desktop's edge stays
        // put while the mouse travels far. With a drag distance of 10, a release 4 right and 3
        // down of the press (length 7) is a click.
        const bool click =
            (e->globalPosition().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance();
        if (!click)
            return;
        if (pressInGroup_)
            for (TModule *other : view_.modules_)
                if (other != m)
                    other->SetSelected(false);
        // Press and release must both lie on the title.
        if (pressOnTitle_ && m->Face().TitleRect().contains(e->position().toPoint())) {
            // Asked once the mouse is done: the dialog runs its own event loop.
            QTimer::singleShot(0, &view_, [this, module = QPointer<TModule>(m)] {
                // The module may be gone by the time the timer fires; the QPointer is null then.
                // With the view as context, the call is dropped if the view goes first.
                if (module)
                    AskRename(module);
            });
        }
    } else if (e->button() == Qt::RightButton && !view_.Locked()) {
        // A right click inside the selection keeps the group; elsewhere it selects the module
        // alone before the menu opens.
        if (!m->Selected()) {
            view_.Selection().SelectAll(false);
            m->SetSelected(true);
        }
        if (view_.Host())
            view_.Host()->ModuleContextMenu(m);
    }
}

void TDesktopMouse::BeginBand(const QPoint &at, bool addToSelection)
{
    if (!addToSelection)
        view_.Selection().SelectAll(false);
    bandAnchor_ = at;
    if (!band_)
        band_ = new QRubberBand(QRubberBand::Rectangle, view_.Canvas());
    band_->setGeometry(QRect(at, QSize()));
    band_->show();
}

void TDesktopMouse::MoveBand(const QPoint &at)
{
    if (!BandActive())
        return;
    // Dragging up or left of the anchor gives a negative size, which normalized() turns round.
    band_->setGeometry(QRect(bandAnchor_, at).normalized());
    band_->raise();
}

void TDesktopMouse::EndBand(const QPoint &at)
{
    if (!BandActive())
        return;
    // Copied first, because resetting bandAnchor_ is what marks the band inactive.
    const QPoint anchor = bandAnchor_;
    bandAnchor_ = QPoint(kNoPoint, kNoPoint);
    band_->hide();
    const int left = std::min(anchor.x(), at.x()), right = std::max(anchor.x(), at.x());
    const int top = std::min(anchor.y(), at.y()), bottom = std::max(anchor.y(), at.y());
    // Strict overlap on all four sides; hidden modules count even when not shown.
    for (TModule *m : view_.modules_) {
        const QRect g = m->geometry();
        // Computed from the width, since QRect::right() is one less. For a band from 100 to 200, a
        // module starting at x 200 is left out and one at 199 can be taken.
        const int mRight = g.x() + g.width(), mBottom = g.y() + g.height();
        if (g.x() < right && mRight > left && g.y() < bottom && mBottom > top)
            m->SetSelected(true);
    }
}

void TDesktopMouse::StartCarry(TModule *lead, const QPoint &grabOffset)
{
    carried_ = lead;
    carryGrab_ = grabOffset;
    // Hidden by hand, whatever their own setting; ApplyVisibility in CarryTo or DropCarry undoes
    // it.
    for (TModule *m : view_.modules_)
        if (m == lead || m->Selected())
            m->hide();
    view_.Canvas()->setFocus();
}

void TDesktopMouse::CarryTo(const QPoint &canvasPos)
{
    if (!carried_)
        return;
    QPoint delta = canvasPos - carryGrab_ - carried_->Place();
    // Starts from the lead, which is carried even when it is not selected.
    QRect group = carried_->geometry();
    for (TModule *m : view_.modules_)
        if (m->Selected())
            group = group.united(m->geometry());
    // The group's top-left corner stays inside the desktop.
    delta.setX(std::max(delta.x(), -group.left()));
    delta.setY(std::max(delta.y(), -group.top()));
    for (TModule *m : view_.modules_)
        if (m == carried_ || m->Selected()) {
            m->move(m->Place() + delta);
            m->ApplyVisibility();
        }
    view_.Canvas()->update();
}

void TDesktopMouse::DropCarry()
{
    if (!carried_)
        return;
    // Needed when the drop comes before any move, as the modules are still hidden then.
    for (TModule *m : view_.modules_)
        if (m == carried_ || m->Selected())
            m->ApplyVisibility();
    carried_ = nullptr;
    view_.Scroller().UpdateCanvasSize();
    view_.Canvas()->update();
    view_.NoteEdit(); // placed or pasted modules have landed
}

void TDesktopMouse::AskRename(TModule *m)
{
    if (!m || RefuseIfLocked())
        return;
    // The dialog runs its own event loop, in which a desktop request may free
    // the module: look again afterwards.
    QPointer<TModule> module(m);
    std::optional<QString> title;
    if (view_.AskTitle) {
        title = view_.AskTitle(m->Title());
    } else {
        // With no AskTitle set and no user to answer, the title stays as it is.
        if (!TMessages::Interactive())
            return;
        bool ok = false;
        // Parented outside the canvas: at a zoom a window of the canvas would be
        // drawn scaled inside the desktop.
        const QString text = QInputDialog::getText(
            &view_, "Module Title", "Please enter a new title for the selected module:", QLineEdit::Normal, m->Title(),
            &ok);
        if (ok)
            title = text;
    }
    if (!title || !module)
        return;
    // Compared after the rename, so confirming the same title records no edit.
    const QString before = module->Title();
    module->Rename(*title);
    if (module->Title() != before)
        view_.NoteEdit();
}

void TDesktopMouse::Removing(TModule *m)
{
    if (moving_ == m)
        moving_ = nullptr;
    // The rest of the carried group lands where it is instead of staying hidden.
    if (carried_ == m)
        DropCarry();
}

void TDesktopMouse::Forget(const TModule *m)
{
    // The ports are still asked for their modules here, so call this before they are destroyed.
    if (highlighted_ && (highlighted_->Module() == m || highlighted_->Target() == m))
        highlighted_ = nullptr;
    if (moving_ == m)
        moving_ = nullptr;
    if (carried_ == m)
        carried_ = nullptr;
    if (wireDragFrom_ && wireDragFrom_->Module() == m)
        wireDragFrom_ = nullptr;
}

void TDesktopMouse::WireRemoved(TOutput *out, TInput *in)
{
    // The input is handed in, whereas EndHighlight finds it through the wire itself.
    if (!out || highlighted_ != out)
        return;
    out->SetOutlineRed(false);
    if (in)
        in->SetOutlineRed(false);
    highlighted_ = nullptr;
    view_.Canvas()->update();
}

void TDesktopMouse::Reset()
{
    highlighted_ = nullptr;
    moving_ = nullptr;
    carried_ = nullptr;
    wireDragFrom_ = nullptr;
}
