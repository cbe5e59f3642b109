// TModuleMouse: the mouse on a panel. The parts behave as the small widgets they
// stand for: the scene button takes the press, an unlocked title takes press and
// release (a left click renames), the settings icon takes the release (it opens
// the settings); everything else reaches the face, where the ports come first and
// then the desktop (select, move, menu). The part a press landed on keeps the
// mouse until every button is up, and the parts see no moves without a button.
#pragma once

#include <cstdint>

#include "TModuleFace.h"

class QEvent;
class QHelpEvent;
class QMouseEvent;
class TConnector;
class TModule;

class TModuleMouse {
public:
    explicit TModuleMouse(TModule &module);

    // The panel's mouse events, its leave and its tool tips: whether it took the event.
    bool Take(QEvent *e);
    void Press(QMouseEvent *e);
    void DoubleClick(QMouseEvent *e);
    void Move(QMouseEvent *e);
    void Release(QMouseEvent *e);
    // The scene button's hint and the ports' hints.
    bool ToolTip(QHelpEvent *e);

    // Lock on: no rename by clicking the title, so no pointing hand over it.
    void ApplyLock(bool locked);
    // The ports are going: no press or hover may point at them any more.
    void ForgetPorts();

private:
    using Part = TModuleFace::Part;
    bool titleRenames() const;
    void setCursorFor(Part part);
    void facePress(QMouseEvent *e);
    void faceMove(QMouseEvent *e);
    void faceRelease(QMouseEvent *e);

    TModule &module_;
    bool locked_ = false;
    TConnector *hoveredPort_ = nullptr;
    // What the last press landed on: a port, the face, or nothing yet; and the
    // part that keeps the mouse until every button is up.
    TConnector *pressedPort_ = nullptr;
    bool pressedPanel_ = false;
    Part grabbedBy_ = Part::None;
};
