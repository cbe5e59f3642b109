// TDesktopCanvas: the scrolled surface of a desktop. It holds the module panels
// as children, paints the wires and the selection ring under them, and hands
// the mouse on the empty desktop to the desktop's mouse editing.
#pragma once

#include <QWidget>

class TDesktopView;

class TDesktopCanvas : public QWidget {
public:
    explicit TDesktopCanvas(TDesktopView *view);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TDesktopView *view_;
};
