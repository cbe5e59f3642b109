// TDesktopZoom: shows a desktop's canvas at a zoom. At 100 % the canvas sits
// in the scroll area as it always has (no cost, the same pixels). At any other
// zoom it is shown through a graphics view that scales it: the view forwards
// mouse, wheel, keys, hover and pop-ups to the panels and the modules' own
// widgets, so everything on the canvas keeps working in unscaled canvas
// coordinates. The scroll area then scrolls the scaled view.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QScrollArea;
class QWidget;

class TDesktopZoom {
public:
    static constexpr int MinPercent = 25;
    static constexpr int MaxPercent = 200;
    static constexpr int ActualSize = 100;
    // The next step up / down from any percent, held within the limits.
    static int StepIn(int percent);
    static int StepOut(int percent);

    TDesktopZoom(QScrollArea &area, QWidget &canvas);
    ~TDesktopZoom();
    TDesktopZoom(const TDesktopZoom &) = delete;
    TDesktopZoom &operator=(const TDesktopZoom &) = delete;

    int Percent() const { return percent_; }
    double Factor() const { return percent_ / 100.0; }
    bool Zoomed() const { return percent_ != ActualSize; }
    // Sets the zoom, held within the limits. The canvas's size for it is the
    // caller's business; FitView follows.
    void SetPercent(int percent);
    // Scrolls so that a canvas point lies under a point of the viewport.
    void ScrollTo(const QPointF &canvasPos, const QPoint &viewportPos);

    // Between the scroll area's viewport and the canvas.
    QPointF ToCanvas(const QPoint &viewportPos) const;
    QPoint FromCanvas(const QPoint &canvasPos) const;
    // The part of the canvas on screen.
    QRect SeenCanvasRect() const;
    // The scaled view follows the canvas's size (after every resize of it).
    void FitView();

private:
    void embed();
    void release();

    QScrollArea &area_;
    QWidget &canvas_;
    int percent_ = ActualSize;
    // Made at the first zoom; owned here while out of the scroll area.
    QGraphicsView *view_ = nullptr;
    QGraphicsScene *scene_ = nullptr;
    QGraphicsProxyWidget *proxy_ = nullptr;
};
