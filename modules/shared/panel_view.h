// A painted box on a module's panel (or on its settings panel), for modules that
// draw: one child widget at a fixed place, painted whole by the module's paint
// function, repainted only when the module says its picture changed. Mouse
// presses go on to the panel below. Plain C++: a module's own sources need no Qt
// to hold and drive one; only the paint function (in the module's Qt source)
// draws.
#pragma once

#include <functional>

class QPainter;
class QRect;
class QWidget;

namespace gx {

struct TBoxPlace {
    int left, top, width, height;
};

class TPanelView {
public:
    // painter paints the box; dirty is the part that needs it (box coordinates).
    using TPaint = std::function<void(QPainter &painter, const QWidget &box, const QRect &dirty)>;

    TPanelView() = default;
    ~TPanelView();
    TPanelView(const TPanelView &) = delete;
    TPanelView &operator=(const TPanelView &) = delete;

    // Places the box on parent (a QWidget*) and shows it; nothing without a
    // parent. An opaque box paints every pixel of itself, so Qt paints nothing
    // behind it first. Placing again replaces the box.
    void Place(void *parent, TBoxPlace place, TPaint paint, bool opaque = true);
    // Takes the box off (the parent may have taken it along already).
    void Remove();
    bool Placed() const;

    // The picture changed: the box repaints at the next paint.
    void Changed();
    void Changed(TBoxPlace part);

    // shown := now and a repaint, only when they differ. Answers whether they did.
    template <typename T>
    bool Follow(T &shown, const T &now)
    {
        if (shown == now)
            return false;
        shown = now;
        Changed();
        return true;
    }

private:
    struct THolder;
    THolder *holder_ = nullptr;
};

} // namespace gx
