/*
 * Draws a small push button and passes mouse presses and releases to a callback. A press does not
 * change the face by itself: the callback's owner decides, and the look follows through SetDown()
 * and SetBinding(), which request a repaint when something differs. paintEvent() then combines one
 * of two shared pixmaps with the current label.
 */
#include "button_face.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include "key_edit.h"

namespace {

// A 16 x 16 blue square with a bevel: raised (light top-left) or sunken.
QPixmap DrawButton(bool down)
{
    QPixmap pm(16, 16);
    QPainter p(&pm);
    const QColor face = down ? QColor(20, 40, 150) : QColor(40, 80, 210);
    const QColor light = down ? QColor(10, 20, 90) : QColor(140, 170, 255);
    const QColor shade = down ? QColor(110, 140, 230) : QColor(15, 30, 110);
    p.fillRect(0, 0, 16, 16, face);
    p.setPen(light);
    p.drawLine(0, 0, 15, 0);
    p.drawLine(0, 0, 0, 15);
    p.drawLine(1, 1, 14, 1);
    p.drawLine(1, 1, 1, 14);
    p.setPen(shade);
    // Shade lines start one pixel further in than the light ones, so the top-right and bottom-left
    // corners stay light.
    p.drawLine(1, 15, 15, 15);
    p.drawLine(15, 1, 15, 15);
    p.drawLine(2, 14, 14, 14);
    p.drawLine(14, 2, 14, 14);
    return pm;
}

QFont LabelFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(7);
    return f;
}

} // namespace

QPixmap ControlBitmap(const char *name)
{
    // Built on the first call, not at library load, because a QPixmap needs the running GUI
    // application.
    static const QPixmap up = DrawButton(false);
    static const QPixmap down = DrawButton(true);
    const QLatin1StringView n(name);
    if (n == QLatin1StringView("buttonup"))
        return up;
    if (n == QLatin1StringView("buttondown"))
        return down;
    return QPixmap();
}

TButtonFace::TButtonFace(QWidget *parent, TMouseEvent onMouse) : QWidget(parent), onMouse_(std::move(onMouse))
{
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    // paintEvent() must cover all 16 x 16 pixels, since Qt no longer clears the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(LabelFont());
}

void TButtonFace::SetDown(bool down)
{
    if (down == down_)
        return;
    down_ = down;
    update();
}

void TButtonFace::SetBinding(const TKeyBinding &b)
{
    const QString name = KeyName(b.key);
    const bool shown = name.size() == 1 && !b.shift && !b.ctrl;
    const QString label = shown ? name : QString();
    const QColor color = b.scrollLock ? QColor(Qt::red) : QColor(Qt::yellow);
    // labelColor_ starts as an invalid colour, so the first call gets past this test even when the
    // label stays empty.
    if (label == label_ && color == labelColor_)
        return;
    label_ = label;
    labelColor_ = color;
    update();
}

void TButtonFace::paintEvent(QPaintEvent *)
{
    static const QPixmap up = ControlBitmap("buttonup");
    static const QPixmap down = ControlBitmap("buttondown");
    QPainter p(this);
    p.drawPixmap(0, 0, down_ ? down : up);
    if (!label_.isEmpty()) {
        p.setPen(labelColor_);
        const int shift = down_ ? 1 : 0;
        p.drawText(QRect(shift, shift, 16, 16), Qt::AlignCenter, label_);
    }
}

void TButtonFace::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (onMouse_)
        onMouse_(true);
}

void TButtonFace::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (onMouse_)
        onMouse_(false);
}

// A quick second click is a second press, as on a real button.
void TButtonFace::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends this event in place of the second press and still sends a release, so the callback
    // sees true, false, true, false.
    mousePressEvent(e);
}
