// Color's panel: the colour field, which opens the colour dialog.
#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "hue.h"

namespace {

// Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
QColor ToQColor(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The inverse of ToQColor; alpha is dropped, so bits 24..31 stay 0.
uint32_t FromQColor(const QColor &c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// A borderless field filled with the colour; a press opens the colour dialog.
class ColourField : public QWidget {
public:
    ColourField(QWidget *parent, TDetails *d) : QWidget(parent), d_(d)
    {
        setGeometry(8, 8, 65, 40);
        setCursor(Qt::PointingHandCursor);
        // paintEvent fills the whole rectangle, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        shown_ = d->colour;
    }

    // Compares the module's colour with the one last handed to painting, so a call without a
    // change costs no repaint.
    void Follow()
    {
        if (shown_ == d_->colour)
            return;
        shown_ = d_->colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(shown_));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept();
        // The pointer clears itself once the closed dialog is deleted; the visibility test covers
        // the time between closing and that deletion.
        if (dialog_ && dialog_->isVisible()) {
            dialog_->raise(); // one dialog at a time
            return;
        }
        // Window-modal and not blocking: the clock keeps running behind it.
        auto *dialog = new QColorDialog(ToQColor(d_->colour), this);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(QStringLiteral("Color"));
        TDetails *d = d_;
        // Emitted only when the dialog is accepted, so cancelling keeps the old colour. The field
        // as context ends the connection with it.
        QObject::connect(dialog, &QColorDialog::colorSelected, this, [this, d](const QColor &c) {
            d->colour = FromQColor(c);
            Follow();
        });
        dialog_ = dialog;
        dialog->open();
    }

private:
    TDetails *d_;
    uint32_t shown_;
    QPointer<QColorDialog> dialog_;
};

} // namespace

struct ColorPanel {
    // Guarded because the parent widget owns the field too and may delete it first; the delete in
    // FreeColorPanel then gets null and does nothing.
    QPointer<ColourField> field;
};

void CreateColorPanel(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    // Without a window panel stays null, which FreeColorPanel and ShowColour both accept.
    if (!parent)
        return;
    d->panel = new ColorPanel{new ColourField(parent, d)};
}

void FreeColorPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->field.data(); // and its dialog, if open
    delete d->panel;
    d->panel = nullptr;
}

void ShowColour(TDetails *d)
{
    if (d->panel && d->panel->field)
        d->panel->field->Follow();
}
