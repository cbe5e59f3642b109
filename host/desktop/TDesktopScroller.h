// TDesktopScroller: how a desktop sits in its scroll area. The canvas's size
// (the visible area, or more where modules lie), the zoom and the mapping
// between the screen and the canvas at it, scrolling a module into view, and
// the banner across the top of the visible desktop.
#pragma once

#include <cstdint>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QLabel;
class QWheelEvent;
class QWidget;
class TDesktopView;
class TDesktopZoom;
class TModule;

class TDesktopScroller : public QObject {
public:
    TDesktopScroller(TDesktopView &view, QWidget &canvas);
    ~TDesktopScroller();

    // Zoom in percent (25 to 200). Canvas coordinates stay unscaled everywhere;
    // only what maps between the screen and the canvas applies the zoom.
    int Zoom() const;
    // Sets the zoom; the canvas point under `anchor` (a point of the viewport;
    // by default its middle) stays in place. The host hears of a change.
    void SetZoom(int percent);
    void SetZoomAt(int percent, const QPoint &anchor);
    // Ctrl+wheel over the desktop: one zoom step per notch. False: not ours.
    bool Wheel(QWidget *target, QWheelEvent *wheel);
    // A top-level desktop watches the whole application's wheel: Ctrl+wheel
    // anywhere over the desktop zooms, before a module's own widget (a fader)
    // can take the wheel.
    bool eventFilter(QObject *watched, QEvent *e) override;

    // Between the screen and the canvas, at the zoom.
    QPoint CanvasFromGlobal(const QPoint &globalPos) const;
    QPoint GlobalFromCanvas(const QPoint &canvasPos) const;
    // The part of the canvas on screen.
    QRect SeenCanvasRect() const;
    // Whether a rectangle of the canvas lies in the part of the desktop on screen.
    bool PanelSeen(const QRect &canvasRect) const;
    // Scrolls the desktop so that a module is in view.
    void ScrollToShow(TModule *m);
    void UpdateCanvasSize();
    // Times the canvas was sized, each a look at every module (a load sizes it once).
    uint64_t Sizings() const { return sizings_; }
    // The scroll area was resized.
    void Resized();

    // A banner across the top of the visible desktop (empty: none); it does
    // not scroll with the modules.
    void SetBanner(const QString &text);
    QString BannerText() const;

private:
    TDesktopView &view_;
    QWidget &canvas_;
    std::unique_ptr<TDesktopZoom> zoom_;
    QLabel *banner_ = nullptr;
    int wheelZoom_ = 0; // wheel turn not yet made into a zoom step
    uint64_t sizings_ = 0;
};
