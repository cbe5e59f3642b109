/*
 * Routes a panel's mouse events to the face part, port or desktop they belong to. Events come in
 * through Take, or straight into Press, Move, Release and DoubleClick from the masked child above
 * the module's widgets. A press records the part it met in grabbedBy_ and, unless the scene button
 * took it, its port or the bare panel in pressedPort_ and pressedPanel_. Later moves and releases
 * read that state, so a drag stays with its target after the pointer has left it.
 */
#include "TModuleMouse.h"

#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>

#include "TDesktopMouse.h"
#include "TDesktopScroller.h"
#include "TDesktopSelection.h"
#include "TDesktopView.h"
#include "TModule.h"

TModuleMouse::TModuleMouse(TModule &module) : module_(module) {}

bool TModuleMouse::Take(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ToolTip: return ToolTip(static_cast<QHelpEvent *>(e));
    // Forgetting the port here lets it get MouseEnter again when the pointer comes straight back
    // to it.
    case QEvent::Leave: hoveredPort_ = nullptr; return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: break;
    default: return false;
    }
    // A disabled panel ignores the mouse, as every widget does.
    if (!module_.isEnabled())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: Press(mouse); break;
    case QEvent::MouseButtonRelease: Release(mouse); break;
    case QEvent::MouseButtonDblClick: DoubleClick(mouse); break;
    // Only a move can arrive here, since the first switch has returned for every other type.
    default: Move(mouse); break;
    }
    return true;
}

// The scene button is asked before the ports because it is painted above them. The rectangle given
// to showText makes Qt drop the tip once the pointer leaves that part or port.
bool TModuleMouse::ToolTip(QHelpEvent *help)
{
    const TModuleFace &face = module_.Face();
    if (face.PartAt(help->pos()) == Part::SceneButton) {
        QToolTip::showText(help->globalPos(), "Use for scene", &module_, face.SceneButtonRect());
        return true;
    }
    if (const TConnector *port = module_.Ports().At(help->pos())) {
        if (port->Hint().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), port->Hint(), &module_, port->Rect());
        return true;
    }
    return false;
}

// The cursor otherwise changes only with the next mouse move, so a pointer already resting on the
// panel gets its shape worked out here.
void TModuleMouse::ApplyLock(bool locked)
{
    locked_ = locked;
    if (module_.underMouse()) {
        TDesktopView *desktop = module_.Desktop();
        // Through the desktop: at a zoom Qt's own mapping misses the scale.
        const QPoint at = module_.mapFrom(desktop->Canvas(), desktop->Scroller().CanvasFromGlobal(QCursor::pos()));
        setCursorFor(module_.Face().PartAt(at));
    }
}

// Must run before ports are deleted: both members are plain pointers that later moves and releases
// would follow.
void TModuleMouse::ForgetPorts()
{
    hoveredPort_ = pressedPort_ = nullptr;
}

bool TModuleMouse::titleRenames() const
{
    return !locked_ && !module_.Desktop()->Locked();
}

void TModuleMouse::setCursorFor(Part part)
{
    if (part == Part::SettingsIcon || part == Part::SceneButton || (part == Part::Title && titleRenames()))
        module_.setCursor(Qt::PointingHandCursor);
    else
        module_.unsetCursor();
}

void TModuleMouse::Press(QMouseEvent *e)
{
    grabbedBy_ = module_.Face().PartAt(e->position().toPoint());
    if (grabbedBy_ == Part::SceneButton) {
        module_.Desktop()->Selection().ToggleSceneFlag(&module_);
        return;
    }
    // A press on the title moves the module like the rest of the face; the
    // desktop tells a click there (rename) from a drag.
    facePress(e);
}

// Qt sends this in place of the second press, so a double click on the scene button toggles the
// flag once, not twice.
void TModuleMouse::DoubleClick(QMouseEvent *e)
{
    grabbedBy_ = module_.Face().PartAt(e->position().toPoint());
    facePress(e); // no part takes a double click: a press of the face
}

void TModuleMouse::Move(QMouseEvent *e)
{
    const bool buttons = e->buttons() != Qt::NoButton;
    const Part part = buttons && grabbedBy_ != Part::None ? grabbedBy_ : module_.Face().PartAt(e->position().toPoint());
    if (!buttons) {
        setCursorFor(part);
        // Without a button held, only the bare face passes moves on to ports and desktop.
        if (part != Part::Face)
            return;
    }
    faceMove(e);
}

void TModuleMouse::Release(QMouseEvent *e)
{
    const Part part = grabbedBy_ != Part::None ? grabbedBy_ : module_.Face().PartAt(e->position().toPoint());
    // buttons() no longer holds the button just released: with left and right down, releasing left
    // keeps the grab and releasing right ends it.
    if (e->buttons() == Qt::NoButton)
        grabbedBy_ = Part::None;
    if (part == Part::SettingsIcon) {
        if (module_.Desktop()->Host())
            module_.Desktop()->Host()->OpenSettings(&module_);
        return;
    }
    faceRelease(e);
}

// Leaves exactly one of pressedPort_ and pressedPanel_ set, which is how faceRelease tells a
// port's press from the desktop's.
void TModuleMouse::facePress(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (TConnector *port = module_.Ports().At(at)) {
        pressedPort_ = port;
        pressedPanel_ = false;
        port->MousePress(e->button());
        return;
    }
    pressedPort_ = nullptr;
    pressedPanel_ = true;
    module_.Desktop()->Mouse().ModuleMousePress(&module_, e);
}

void TModuleMouse::faceMove(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (pressedPort_ && e->buttons() != Qt::NoButton) {
        pressedPort_->MouseMove(at);
        return;
    }
    if (e->buttons() == Qt::NoButton) {
        if (TConnector *port = module_.Ports().At(at)) {
            // MouseEnter goes out once per visit, not on every move within the same port.
            if (port != hoveredPort_) {
                hoveredPort_ = port;
                port->MouseEnter();
            }
            return;
        }
        hoveredPort_ = nullptr;
    }
    module_.Desktop()->Mouse().ModuleMouseMove(&module_, e);
}

void TModuleMouse::faceRelease(QMouseEvent *e)
{
    // The release belongs to what the press landed on, as with a mouse grab.
    TConnector *port = pressedPort_;
    // With no press on record, the port under the pointer gets the release, if there is one.
    if (!port && !pressedPanel_)
        port = module_.Ports().At(e->position().toPoint());
    // Cleared before the handler runs, so nothing it sets off finds a finished press; the local
    // port still names the receiver.
    if (e->buttons() == Qt::NoButton) {
        pressedPort_ = nullptr;
        pressedPanel_ = false;
    }
    if (port)
        port->MouseRelease(e->button(), e->position().toPoint());
    else
        module_.Desktop()->Mouse().ModuleMouseRelease(&module_, e);
}
