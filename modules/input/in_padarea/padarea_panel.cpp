// ScreenStick's settings panel: the pad and its five buttons.
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "settings_box.h"
#include "padarea.h"
#include "padarea_pictures.h"

namespace {

// Shows the position held in TDetails on a small picture and lets the user change it by dragging
// or with buttons that move it one step or recentre it. The mouse handlers and the button lambdas
// write d->x and d->y directly, then call Follow, which schedules a paint only if the position
// differs from the one last drawn. RedrawPad takes the same path for changes made elsewhere. The
// widgets keep a plain pointer to TDetails, so HideStickSettings has to run before that object
// goes.
constexpr int kPadSide = 128;   // the stick picture
constexpr int kPadHeight = 148; // with the strip for the position text
// Positions are finer than pixels: 40 units make a pixel and 20 make one step of the printed
// scale. The centre, 2559, lands on pixel 63 (2559 / 40) and prints as 127 (2559 / 20).
constexpr int kUnitsPerPixel = 40;

// The pad: the stick picture, an inverted circle around the position, and the
// position in the 0..255 scale below it. Drawn into a buffer made once.
class PadView : public QWidget {
public:
    PadView(QWidget *box, TDetails *d)
        : QWidget(box), d_(d), buffer_(kPadSide, kPadHeight, QImage::Format_RGB32)
    {
        setGeometry(8, 20, kPadSide, kPadHeight);
        setCursor(Qt::CrossCursor);
        // Qt then skips erasing the background, so paintEvent must cover every pixel, the text
        // strip included.
        setAttribute(Qt::WA_OpaquePaintEvent);
        strip_ = box->palette().color(box->backgroundRole());
    }

    // Repaints when the position moved since the last paint.
    void Follow()
    {
        // update() only queues a paint, so several moves before the next one cost a single redraw.
        if (d_->x != shownX_ || d_->y != shownY_)
            update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        shownX_ = d_->x;
        shownY_ = d_->y;
        const int cx = shownX_ / kUnitsPerPixel;
        const int cy = shownY_ / kUnitsPerPixel;
        {
            // The inner scope ends this painter before buffer_ is drawn to the widget.
            QPainter b(&buffer_);
            b.drawImage(0, 0, StickBitmap());
            b.fillRect(0, kPadSide, kPadSide, kPadHeight - kPadSide, strip_);
            // Inverting blue: blue on the white field, yellow on the black axes.
            b.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            b.setPen(QColor(0, 0, 255));
            b.setBrush(Qt::NoBrush);
            b.drawEllipse(QRect(cx - 5, cy - 5, 10, 10));
            b.setCompositionMode(QPainter::CompositionMode_SourceOver);
            b.fillRect(cx, cy, 1, 1, QColor(0, 0, 255));
            b.setPen(Qt::black);
            b.setFont(font());
            // drawText takes the baseline, so adding the ascent puts the top of the text at row
            // 134, six pixels below the picture.
            b.drawText(QPoint(2, 134 + b.fontMetrics().ascent()),
                       QStringLiteral("(%1,%2)").arg(shownX_ / 20).arg(shownY_ / 20));
        }
        QPainter(this).drawImage(0, 0, buffer_);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        dragging_ = true;
        MoveTo(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (dragging_)
            MoveTo(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!dragging_)
            return;
        dragging_ = false;
        MoveTo(e->position().toPoint());
    }

private:
    // The pointer stays on the picture: positions beyond it count as its edge.
    void MoveTo(QPoint at)
    {
        // Clamping comes before scaling, so a drag past the right edge gives 127 * 40 = 5080, and
        // one past the left edge gives 0 instead of wrapping in the unsigned field.
        d_->x = static_cast<uint16_t>(std::clamp(at.x(), 0, kPadSide - 1) * kUnitsPerPixel);
        d_->y = static_cast<uint16_t>(std::clamp(at.y(), 0, kPadSide - 1) * kUnitsPerPixel);
        Follow();
    }

    TDetails *d_;
    QImage buffer_;
    QColor strip_;
    uint16_t shownX_ = 0xFFFF; // nothing painted yet
    uint16_t shownY_ = 0xFFFF;
    bool dragging_ = false;
};

QPushButton *NewPadButton(QGroupBox *box, int top, int left, PadButton which, const QString &name)
{
    auto *button = new QPushButton(box);
    button->setGeometry(left, top, 42, 42);
    button->setIcon(PadButtonIcon(which));
    button->setIconSize(QSize(28, 28));
    button->setObjectName(name);
    return button;
}

} // namespace

struct StickSettings : gx::panel::TSettingsBox {
    // Becomes null when Qt deletes the pad along with its parent, which RedrawPad checks before
    // using it.
    QPointer<PadView> pad;
};

void ShowStickSettings(TDetails *d, void *parentWindow)
{
    HideStickSettings(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    QGroupBox *box = gx::panel::NewCaptionedBox(parent, QStringLiteral("ScreenStick Control"));
    auto *pad = new PadView(box, d);

    struct Move {
        int top, left;
        PadButton which;
        const char *name;
    };
    static constexpr Move moves[] = {
        {62, 242, PadButton::Centre, "centre"}, {20, 242, PadButton::Up, "up"},
        {62, 284, PadButton::Right, "right"},   {104, 242, PadButton::Down, "down"},
        {62, 200, PadButton::Left, "left"},
    };
    for (const Move &m : moves) {
        QPushButton *button = NewPadButton(box, m.top, m.left, m.which, QString::fromLatin1(m.name));
        const PadButton which = m.which;
        // With pad as the context object, the connection ends when the pad is destroyed, so the
        // captured pointer is not used after that.
        QObject::connect(button, &QPushButton::clicked, pad, [d, pad, which] {
            switch (which) {
            case PadButton::Centre:
                d->x = d->y = 2559;
                break;
            case PadButton::Up:
                // The test keeps the unsigned value from wrapping below 0. From the centre, steps
                // of 20 run 2559, 2539 and so on down to 19, where they stop.
                if (d->y > 20)
                    d->y -= 20;
                break;
            case PadButton::Right:
                // From the centre the steps end at 5099, and no start below the limit can pass
                // 5118, which still falls on pixel 127.
                if (d->x < 5099)
                    d->x += 20;
                break;
            case PadButton::Down:
                if (d->y < 5099)
                    d->y += 20;
                break;
            case PadButton::Left:
                if (d->x > 20)
                    d->x -= 20;
                break;
            }
            pad->Follow();
        });
    }
    box->show();
    d->settings = new StickSettings{box, pad};
}

void HideStickSettings(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->settings);
}

void RedrawPad(TDetails *d)
{
    if (d->settings && d->settings->pad)
        d->settings->pad->Follow();
}
