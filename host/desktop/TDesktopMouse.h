// TDesktopMouse: the editing the mouse does on a desktop. Moving panels (a
// selected group moves together), a click on a title to rename, wires dragged
// from port to port, the rubber band, carrying placed and pasted modules, and
// the highlight of the wire under the mouse.
#pragma once

#include <QPoint>

class QMouseEvent;
class QRubberBand;
class TConnector;
class TDesktopView;
class TInput;
class TModule;
class TOutput;

class TDesktopMouse {
public:
    explicit TDesktopMouse(TDesktopView &view) : view_(view) {}

    // Whether the lock refuses an edit the user just tried; the host then
    // tells the user why nothing happens.
    bool RefuseIfLocked() const;

    // The highlighted wire (its output and input outlined in red).
    TOutput *HighlightedOutput() const { return highlighted_; }
    void SetHighlightedOutput(TOutput *output);
    void EndHighlight();
    // The mouse over the empty desktop: a wire under it is highlighted with
    // its ports, as hovering one of them does.
    void HoverWire(const QPoint &canvasPos);

    // A wire dragged from a port; dropped on a port of another module it is made.
    void BeginWireDrag(TConnector *from);
    void MoveWireDrag(const QPoint &canvasPos);
    void EndWireDrag(TConnector *from, const QPoint &canvasPos);
    const TConnector *WireDragFrom() const { return wireDragFrom_; }
    QPoint WireDragTo() const { return wireDragTo_; }

    // The mouse on a module panel.
    void ModuleMousePress(TModule *m, QMouseEvent *e);
    void ModuleMouseMove(TModule *m, QMouseEvent *e);
    void ModuleMouseRelease(TModule *m, QMouseEvent *e);

    // Rubber band in canvas coordinates: press, move, release.
    void BeginBand(const QPoint &at, bool addToSelection);
    void MoveBand(const QPoint &at);
    void EndBand(const QPoint &at);
    bool BandActive() const { return bandAnchor_.x() != kNoPoint; }

    // Carrying: newly placed or pasted modules follow the cursor, hidden until
    // the first move, and stay where the next click drops them. `lead` is the
    // module under the cursor's grab point; every selected module goes along.
    void StartCarry(TModule *lead, const QPoint &grabOffset);
    void CarryTo(const QPoint &canvasPos);
    void DropCarry();
    bool Carrying() const { return carried_ != nullptr; }

    // The title dialog for a module ("Module Title"); renames on OK.
    void AskRename(TModule *m);

    // A command removes a module: a move of it ends, a carry drops.
    void Removing(TModule *m);
    // A module goes: nothing here may point at it or its ports any more.
    void Forget(const TModule *m);
    // A wire was removed: its highlight goes with it.
    void WireRemoved(TOutput *out, TInput *in);
    // The desktop was cleared.
    void Reset();

private:
    TConnector *connectorAt(const QPoint &canvasPos) const;

    static constexpr int kNoPoint = 2147483647;
    TDesktopView &view_;
    TOutput *highlighted_ = nullptr;
    TConnector *wireDragFrom_ = nullptr;
    QPoint wireDragTo_;
    // Moving modules with the mouse.
    TModule *moving_ = nullptr;
    QPoint grabOffset_;
    QPoint moveStart_;
    // The press that may become a click: on the title it renames; on a module
    // of a selected group it selects that module alone.
    QPoint pressAt_;
    bool pressOnTitle_ = false;
    bool pressInGroup_ = false;
    QPoint bandAnchor_{kNoPoint, kNoPoint};
    QRubberBand *band_ = nullptr;
    TModule *carried_ = nullptr;
    QPoint carryGrab_;
};
