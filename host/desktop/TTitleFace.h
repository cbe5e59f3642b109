// TTitleFace: a panel's title painted once into an image and copied while the
// title, font, colours and size stay the same. A panel whose ports changed
// repaints one rectangle around them, which often holds the title: copying it
// costs far less than laying its text out again.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

class TTitleFace {
public:
    // As QPainter::drawText(rect, flags, title) in `font` and `pen` draws it on a
    // plain `background`.
    void Draw(QPainter &p, const QRect &rect, int flags, const QFont &font, const QColor &pen,
              const QColor &background, const QString &title);

private:
    QImage image_;
    QString title_;
    QFont font_;
    QRgb pen_ = 0, background_ = 0;
    int flags_ = 0;
    bool kept_ = false;
};
