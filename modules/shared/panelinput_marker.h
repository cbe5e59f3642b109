// The manual override marker of the scene-aware panel inputs: a 5 x 5 toggle at
// the left edge of the module's panel, yellow ("overrideup") while recalled
// scenes may change the module, dark grey ("overridedown") while they may not.
// Only for module sources that draw (Qt).
#pragma once

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace gx {

class OverrideMarker : public QWidget {
public:
    static constexpr int Size = 5;

    // onPress runs on every mouse press; the owner toggles and calls SetDown.
    OverrideMarker(QWidget *panel, int top, std::function<void()> onPress)
        : QWidget(panel), onPress_(std::move(onPress))
    {
        setGeometry(1, top, Size, Size);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Manual override"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    bool Down() const { return down_; }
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
            // Pressed in: dark grey, shadow on the top and left edges.
            p.fillRect(0, 0, Size, Size, QColor(72, 72, 72));
            p.fillRect(0, 0, Size, 1, QColor(32, 32, 32));
            p.fillRect(0, 0, 1, Size, QColor(32, 32, 32));
        } else {
            // Raised: yellow, a light top-left edge and a darker bottom-right one.
            p.fillRect(0, 0, Size, Size, QColor(255, 255, 0));
            p.fillRect(0, 0, Size, 1, QColor(255, 255, 176));
            p.fillRect(0, 0, 1, Size, QColor(255, 255, 176));
            p.fillRect(0, Size - 1, Size, 1, QColor(176, 160, 0));
            p.fillRect(Size - 1, 0, 1, Size, QColor(176, 160, 0));
        }
    }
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

} // namespace gx
