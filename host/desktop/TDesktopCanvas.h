// TDesktopCanvas: the scrolled surface of a desktop. It holds the module panels
// as children, paints the wires and the selection ring under them, and hands
// the mouse on the empty desktop to the desktop's mouse editing.
#pragma once

#include <QWidget>

class QPainter;
class TDesktopView;

class TDesktopCanvas : public QWidget {
public:
    explicit TDesktopCanvas(TDesktopView *view);

    // The empty top-level desktop of a window says where to begin.
    bool ShowsStartHint() const;

    // What the empty desktop says.
    static constexpr const char *StartHint =
        "An empty desktop. Place a module from the Input, Process or Output menu, or right-click here"
        " and choose one; Ctrl+F finds a module by name. F1 opens the user guide.";

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void paintStartHint(QPainter &p, const QRect &seen);

    TDesktopView *view_;
};
