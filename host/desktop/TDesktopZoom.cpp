#include "TDesktopZoom.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Zoom In and Zoom Out walk these; a stored zoom between two steps goes to
// the next one in the direction asked.
constexpr int kSteps[] = {25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200};
} // namespace

int TDesktopZoom::StepIn(int percent)
{
    for (int step : kSteps)
        if (step > percent)
            return step;
    return MaxPercent;
}

int TDesktopZoom::StepOut(int percent)
{
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
        if (*it < percent)
            return *it;
    return MinPercent;
}

TDesktopZoom::TDesktopZoom(QScrollArea &area, QWidget &canvas) : area_(area), canvas_(canvas) {}

TDesktopZoom::~TDesktopZoom()
{
    // Zoomed, the scroll area owns the view, which owns the scene, the proxy and
    // through it the canvas; at 100 % the view (if any) is nobody's.
    if (!Zoomed())
        delete view_;
}

void TDesktopZoom::SetPercent(int percent)
{
    percent = std::clamp(percent, MinPercent, MaxPercent);
    if (percent == percent_)
        return;
    const bool was = Zoomed();
    percent_ = percent;
    if (Zoomed() && !was)
        embed();
    else if (!Zoomed() && was)
        release();
    if (Zoomed()) {
        view_->setTransform(QTransform::fromScale(Factor(), Factor()));
        FitView();
    }
}

void TDesktopZoom::ScrollTo(const QPointF &canvasPos, const QPoint &viewportPos)
{
    const QPoint scroll = (canvasPos * Factor()).toPoint() - viewportPos;
    area_.horizontalScrollBar()->setValue(scroll.x());
    area_.verticalScrollBar()->setValue(scroll.y());
}

void TDesktopZoom::embed()
{
    if (!view_) {
        view_ = new QGraphicsView;
        view_->setFrameShape(QFrame::NoFrame);
        // The scroll area around it scrolls.
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view_->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        scene_ = new QGraphicsScene(view_);
        view_->setScene(scene_);
        proxy_ = new QGraphicsProxyWidget;
        scene_->addItem(proxy_);
    }
    // Taking it out hides it; a hidden widget would hide its proxy.
    const bool shown = !canvas_.isHidden();
    area_.takeWidget(); // the canvas, now without a parent as the proxy wants it
    canvas_.move(0, 0);
    proxy_->setWidget(&canvas_);
    proxy_->setPos(0, 0);
    canvas_.setVisible(shown);
    view_->setTransform(QTransform::fromScale(Factor(), Factor()));
    FitView(); // sized before the scroll area takes it: its scroll bars follow
    area_.setWidget(view_);
}

void TDesktopZoom::release()
{
    const bool shown = !canvas_.isHidden();
    area_.takeWidget(); // the view, kept for the next zoom
    proxy_->setWidget(nullptr);
    area_.setWidget(&canvas_);
    canvas_.setVisible(shown);
}

void TDesktopZoom::FitView()
{
    if (!Zoomed())
        return;
    const QSize size = canvas_.size();
    if (proxy_->size().toSize() != size)
        proxy_->resize(size);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    scene_->setSceneRect(rect);
    view_->setSceneRect(rect);
    view_->resize(static_cast<int>(std::ceil(size.width() * Factor())),
                  static_cast<int>(std::ceil(size.height() * Factor())));
}

QPointF TDesktopZoom::ToCanvas(const QPoint &viewportPos) const
{
    if (!Zoomed())
        return viewportPos - canvas_.pos();
    return QPointF(viewportPos - view_->pos()) / Factor();
}

QPoint TDesktopZoom::FromCanvas(const QPoint &canvasPos) const
{
    if (!Zoomed())
        return canvasPos + canvas_.pos();
    return (QPointF(canvasPos) * Factor()).toPoint() + view_->pos();
}

QRect TDesktopZoom::SeenCanvasRect() const
{
    const QSize seen = area_.viewport()->size();
    if (!Zoomed())
        return QRect(-canvas_.pos(), seen);
    return QRectF(QPointF(-view_->pos()) / Factor(), QSizeF(seen) / Factor()).toAlignedRect();
}
