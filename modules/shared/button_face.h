// What the control inputs show on their module panel: a button face with its
// key label, repainted only when its state changes. (The manual override
// marker is manual_override.h.)
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

#include "key_binding.h"

// The program's own small bitmaps: "buttonup", "buttondown". Drawn once per
// library.
QPixmap ControlBitmap(const char *name);

// A 16 x 16 button face. The key label shows a one-character key name when the
// binding needs neither Shift nor Ctrl: red in the Scroll Lock bank, yellow
// otherwise. A face that is down shows "buttondown" and its label one pixel
// down and right.
class TButtonFace : public QWidget {
public:
    // pressed: true on a mouse press (any button), false on its release.
    using TMouseEvent = std::function<void(bool pressed)>;

    TButtonFace(QWidget *parent, TMouseEvent onMouse);

    bool Down() const { return down_; }
    void SetDown(bool down);
    void SetBinding(const TKeyBinding &binding);
    // The key label's text ("" while it is hidden).
    const QString &LabelText() const { return label_; }
    const QColor &LabelColor() const { return labelColor_; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    TMouseEvent onMouse_;
    bool down_ = false;
    QString label_;
    QColor labelColor_;
};
