#include "manual_override.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace gx {

namespace {

constexpr int kSide = 5;

class TMarker : public QWidget {
public:
    TMarker(QWidget *panel, int top, std::function<void()> onPress) : QWidget(panel), onPress_(std::move(onPress))
    {
        setGeometry(1, top, kSide, kSide);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Manual override"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        show();
    }

    void SetDown(bool down)
    {
        if (down == down_)
            return;
        down_ = down;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (down_) {
            // "overridedown": dark grey, pressed in, shadow on the top and left edges.
            p.fillRect(0, 0, kSide, kSide, QColor(72, 72, 72));
            p.fillRect(0, 0, kSide, 1, QColor(32, 32, 32));
            p.fillRect(0, 0, 1, kSide, QColor(32, 32, 32));
        } else {
            // "overrideup": yellow, raised, a light top-left edge and a darker bottom-right one.
            p.fillRect(0, 0, kSide, kSide, QColor(255, 255, 0));
            p.fillRect(0, 0, kSide, 1, QColor(255, 255, 176));
            p.fillRect(0, 0, 1, kSide, QColor(255, 255, 176));
            p.fillRect(0, kSide - 1, kSide, 1, QColor(176, 160, 0));
            p.fillRect(kSide - 1, 0, 1, kSide, QColor(176, 160, 0));
        }
    }
    // QWidget takes a double click for a second press: each click toggles.
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept(); // not a drag of the module
        if (onPress_)
            onPress_();
    }

private:
    std::function<void()> onPress_;
    bool down_ = false;
};

} // namespace

// Guarded: the panel deletes its children with itself, which may come before
// the module's destroy.
struct TManualOverride::TView {
    QPointer<TMarker> marker;
};

TManualOverride::TManualOverride(void *panel, int top)
{
    if (auto *parent = static_cast<QWidget *>(panel))
        view_ = new TView{new TMarker(parent, top, [this] { Toggle(); })};
}

TManualOverride::~TManualOverride()
{
    if (!view_)
        return;
    delete view_->marker.data();
    delete view_;
}

void TManualOverride::Set(bool on)
{
    on_ = on;
    if (view_ && view_->marker)
        view_->marker->SetDown(on);
}

void TManualOverride::FollowScenes(bool offered)
{
    if (offered == shown_)
        return;
    shown_ = offered;
    if (view_ && view_->marker)
        view_->marker->setVisible(offered);
}

} // namespace gx
