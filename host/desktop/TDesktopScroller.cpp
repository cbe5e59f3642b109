/*
 * Sizes the canvas and translates between screen and canvas coordinates. TDesktopZoom holds the
 * zoom and does the mapping, while this code decides when to resize, scroll and tell the host.
 * Wheel events arrive through eventFilter, are collected into whole steps and end in SetZoomAt, as
 * does SetZoom. Module geometry stays unscaled throughout, so sizes are multiplied by the zoom
 * only where they meet the scroll area.
 */
#include "TDesktopScroller.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "TDesktopView.h"
#include "TDesktopZoom.h"
#include "TModule.h"

TDesktopScroller::TDesktopScroller(TDesktopView &view, QWidget &canvas)
    : view_(view), canvas_(canvas), zoom_(std::make_unique<TDesktopZoom>(view, canvas))
{
}

TDesktopScroller::~TDesktopScroller() = default;

int TDesktopScroller::Zoom() const
{
    return zoom_->Percent();
}

void TDesktopScroller::SetZoom(int percent)
{
    SetZoomAt(percent, view_.viewport()->rect().center());
}

void TDesktopScroller::SetZoomAt(int percent, const QPoint &anchor)
{
    percent = std::clamp(percent, TDesktopZoom::MinPercent, TDesktopZoom::MaxPercent);
    if (percent == zoom_->Percent())
        return;
    // Taken at the old zoom. The canvas is then sized for the new one before ScrollTo, since the
    // scroll range depends on that size.
    const QPointF at = zoom_->ToCanvas(anchor);
    zoom_->SetPercent(percent);
    UpdateCanvasSize();
    zoom_->ScrollTo(at, anchor);
    if (banner_)
        banner_->raise(); // above the scaled view that took the canvas's place
    if (view_.Host())
        view_.Host()->ZoomChanged(percent);
}

bool TDesktopScroller::eventFilter(QObject *watched, QEvent *e)
{
    // The widget test has to come before the cast. Returning true keeps the event from the watched
    // widget.
    return e->type() == QEvent::Wheel && watched->isWidgetType()
           && Wheel(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(e));
}

bool TDesktopScroller::Wheel(QWidget *target, QWheelEvent *wheel)
{
    if (!(wheel->modifiers() & Qt::ControlModifier) || !(view_.isAncestorOf(target) || canvas_.isAncestorOf(target)))
        return false;
    // One step per notch; a fine-grained wheel adds up to one.
    wheelZoom_ += wheel->angleDelta().y();
    int percent = Zoom();
    // Three turns of 50 make 150: one step, with 30 left for the next event. The remainder always
    // ends up between -119 and 119.
    for (; wheelZoom_ >= 120; wheelZoom_ -= 120)
        percent = TDesktopZoom::StepIn(percent);
    for (; wheelZoom_ <= -120; wheelZoom_ += 120)
        percent = TDesktopZoom::StepOut(percent);
    SetZoomAt(percent, view_.viewport()->mapFromGlobal(wheel->globalPosition().toPoint()));
    // Taken even when no full step came about, so a Ctrl+wheel turn doesn't reach the widget
    // below.
    return true;
}

QPoint TDesktopScroller::CanvasFromGlobal(const QPoint &globalPos) const
{
    return zoom_->ToCanvas(view_.viewport()->mapFromGlobal(globalPos)).toPoint();
}

QPoint TDesktopScroller::GlobalFromCanvas(const QPoint &canvasPos) const
{
    return view_.viewport()->mapToGlobal(zoom_->FromCanvas(canvasPos));
}

QRect TDesktopScroller::SeenCanvasRect() const
{
    return zoom_->SeenCanvasRect();
}

bool TDesktopScroller::PanelSeen(const QRect &canvasRect) const
{
    return zoom_->SeenCanvasRect().intersects(canvasRect);
}

void TDesktopScroller::ScrollToShow(TModule *m)
{
    if (!zoom_->Zoomed()) {
        view_.ensureWidgetVisible(m);
        return;
    }
    // The scroll area sees the scaled view, not the module.
    const double zoom = zoom_->Factor();
    const QRect r = m->geometry();
    const QPoint middle = (QPointF(r.center()) * zoom).toPoint();
    // ensureVisible wants a point and margins: half the scaled size plus 50. A module 200 wide at
    // zoom 0.5 gives 100.
    view_.ensureVisible(middle.x(), middle.y(), static_cast<int>(r.width() * zoom / 2) + 50,
                        static_cast<int>(r.height() * zoom / 2) + 50);
}

void TDesktopScroller::UpdateCanvasSize()
{
    ++sizings_;
    // Fill the visible area, and grow past it only where modules lie, so that a
    // scroll bar appears only when there is something to scroll to.
    // At a zoom the screen's room holds that much more or less of the canvas.
    const QSize area = view_.maximumViewportSize();
    // Starts at one pixel so that an empty desktop still has a valid size. Hidden modules count
    // too, and each gets 20 pixels of room to the right and below.
    QRect used(0, 0, 1, 1);
    for (TModule *m : view_.Modules())
        used = used.united(m->geometry().adjusted(0, 0, 20, 20));
    const double zoom = zoom_->Factor();
    const int usedW = static_cast<int>(std::ceil((used.right() + 1) * zoom));
    const int usedH = static_cast<int>(std::ceil((used.bottom() + 1) * zoom));
    const int barW = view_.verticalScrollBar()->sizeHint().width();
    const int barH = view_.horizontalScrollBar()->sizeHint().height();
    // A scroll bar takes room from the other direction. In an area of 800 x 600 with bars of 16,
    // content of 900 x 590 needs the horizontal bar, which leaves 584 in height, so the vertical
    // one is needed too.
    bool needH = usedW > area.width();
    bool needV = usedH > area.height();
    if (needH && !needV)
        needV = usedH > area.height() - barH;
    if (needV && !needH)
        needH = usedW > area.width() - barW;
    // Divided by the zoom, because the canvas is unscaled: at 0.5 an area 800 wide shows 1600 of
    // it.
    canvas_.resize(std::max(used.right() + 1, static_cast<int>((area.width() - (needV ? barW : 0)) / zoom)),
                   std::max(used.bottom() + 1, static_cast<int>((area.height() - (needH ? barH : 0)) / zoom)));
    zoom_->FitView();
}

void TDesktopScroller::Resized()
{
    UpdateCanvasSize();
    if (banner_)
        banner_->setGeometry(0, 0, view_.viewport()->width(), banner_->sizeHint().height());
}

void TDesktopScroller::SetBanner(const QString &text)
{
    if (text.isEmpty()) {
        if (banner_)
            banner_->hide();
        return;
    }
    // Made at the first text and kept afterwards; the viewport owns it.
    if (!banner_) {
        // On the viewport, above the canvas: it stays put while the desktop scrolls.
        banner_ = new QLabel(view_.viewport());
        banner_->setAlignment(Qt::AlignCenter);
        // Clicks pass through to the desktop underneath.
        banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
        banner_->setStyleSheet("QLabel { background: rgba(198, 40, 40, 215); color: white; font-weight: bold;"
                               " font-size: 14pt; padding: 4px; }");
    }
    banner_->setText(text);
    banner_->setGeometry(0, 0, view_.viewport()->width(), banner_->sizeHint().height());
    banner_->show();
    banner_->raise();
}

QString TDesktopScroller::BannerText() const
{
    // isHidden() looks at the label's own state, so the text is also reported while the window
    // itself isn't on screen.
    return banner_ && !banner_->isHidden() ? banner_->text() : QString();
}
