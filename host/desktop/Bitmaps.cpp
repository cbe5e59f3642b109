/*
 * Paints the host's small pictures with QPainter and hands them out by name. The lookup function
 * keeps a static table of finished pixmaps, so a picture is drawn on its first request and copied
 * from the table afterwards. Each helper builds one picture on a transparent pixmap, with a flag
 * choosing between its two states where it has them. QPixmap needs a running GUI application and
 * its thread, so the first request must come after that has started.
 */
#include "Bitmaps.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap drawSettings()
{
    // A small cog: 9 x 9.
    QPixmap pm(9, 9);
    // A new QPixmap holds undefined pixels, so it must be cleared before painting or the corners
    // would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
    p.setBrush(QColor(230, 230, 230));
    p.drawEllipse(QRectF(3.5, 3.5, 2, 2));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.drawLine(QPointF(4.5, 0), QPointF(4.5, 1.5));
    p.drawLine(QPointF(4.5, 7.5), QPointF(4.5, 9));
    p.drawLine(QPointF(0, 4.5), QPointF(1.5, 4.5));
    p.drawLine(QPointF(7.5, 4.5), QPointF(9, 4.5));
    return pm;
}

QPixmap drawSceneButton(bool down)
{
    // A 12 x 10 clapper: dark when the module takes part in scenes.
    QPixmap pm(12, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor body = down ? QColor(200, 40, 40) : QColor(170, 170, 170);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(body);
    // Without antialiasing a one-pixel outline adds a pixel to each dimension: 11 x 6 from (0, 3)
    // covers 12 x 7 pixels and just fills the pixmap.
    p.drawRect(0, 3, 11, 6);
    p.setBrush(down ? QColor(240, 240, 240) : QColor(210, 210, 210));
    p.drawRect(0, 0, 11, 3);
    p.setPen(QColor(60, 60, 60));
    for (int x = 2; x < 11; x += 3)
        p.drawLine(x, 0, x + 1, 3);
    return pm;
}

QPixmap drawPin(bool down)
{
    QPixmap pm(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setBrush(down ? QColor(200, 40, 40) : QColor(120, 160, 220));
    if (down) {
        p.drawEllipse(QRectF(5, 3, 7, 7));
        p.drawLine(QPointF(8.5, 10), QPointF(8.5, 15));
    } else {
        p.drawEllipse(QRectF(2, 5, 7, 7));
        p.drawLine(QPointF(9, 8.5), QPointF(15, 8.5));
    }
    return pm;
}

QPixmap drawMainIcon()
{
    // The program icon, 32 x 32: a lamp beam in three colours over a dark stage.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    const QColor beams[3] = {QColor(240, 60, 60, 200), QColor(60, 200, 90, 200), QColor(70, 120, 250, 200)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath beam;
        const double x = 8 + i * 8;
        // The beams leave the lamp 8 pixels apart but land closer: their feet span 5 to 14, 10 to
        // 19 and 15 to 24, so neighbours overlap by 4 pixels and their colours mix through the
        // alpha of 200.
        beam.moveTo(x - 1.5, 4);
        beam.lineTo(x + 1.5, 4);
        beam.lineTo(x + 6 - i * 3, 28);
        beam.lineTo(x - 6 + (2 - i) * 3 - 3, 28);
        beam.closeSubpath();
        p.setBrush(beams[i]);
        p.drawPath(beam);
    }
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QRectF(5, 2, 22, 5));
    return pm;
}

} // namespace

QPixmap GxBitmap(const char *name)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(name);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pm;
    if (key == "settings")
        pm = drawSettings();
    else if (key == "usedforsceneup")
        pm = drawSceneButton(false);
    else if (key == "usedforscenedown")
        pm = drawSceneButton(true);
    else if (key == "pinup")
        pm = drawPin(false);
    else if (key == "pindown")
        pm = drawPin(true);
    else if (key == "MAINICON")
        pm = drawMainIcon();
    // An unknown name is stored too, as a null pixmap; names are case-sensitive.
    cache.insert(key, pm);
    return pm;
}
