// Spectrum's settings panel: the group box, two arrow buttons that choose the
// part of the spectrum shown (both may be up), and the 712 by 152 graph.
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include "bars.h"
#include "settings_box.h"

namespace {

QToolButton *NewArrowButton(QWidget *box, int left, const QString &arrow)
{
    auto *button = new QToolButton(box);
    button->setText(arrow);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setGeometry(left, 0, 40, 16);
    QFont font = button->font();
    font.setPointSize(8);
    button->setFont(font);
    return button;
}

} // namespace

struct BarsPanel {
    QPointer<QGroupBox> box; // the details window may delete it with itself first
    QPointer<QToolButton> left;
    QPointer<QToolButton> right;
};

void ShowBarsPanel(TDetails *d, void *parentWindow)
{
    HideBarsPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    QGroupBox *box = gx::NewSettingsBox(parent, QStringLiteral("Spectrum"));
    auto *panel = new BarsPanel{box, NewArrowButton(box, 628, QStringLiteral("\u25C0")),
                                NewArrowButton(box, 668, QStringLiteral("\u25B6"))};
    d->graph.Place(box, {8, 16, kBarsWidth, kBarsHeight},
                   [d](QPainter &p, const QWidget &graph, const QRect &) { gx::PaintSpectrum(p, graph, d->picture); });
    // A button that ends down chooses its part and lifts the other; one that
    // ends up goes back to the whole spectrum.
    auto choose = [d](QToolButton *other, BarsMode mode) {
        return [d, other, mode](bool down) {
            if (down) {
                d->mode = mode;
                if (other)
                    other->setChecked(false);
            } else if (d->mode == mode) {
                d->mode = bmWhole;
            }
        };
    };
    QObject::connect(panel->left, &QToolButton::toggled, box, choose(panel->right, bmLeft));
    QObject::connect(panel->right, &QToolButton::toggled, box, choose(panel->left, bmRight));
    d->panel = panel;
    d->picture.drawn = false; // the graph shows from the next block on
    SyncBarsButtons(d);
    box->show();
}

void HideBarsPanel(TDetails *d)
{
    if (!d->panel)
        return;
    d->graph.Remove();
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
    d->picture.drawn = false;
}

void SyncBarsButtons(TDetails *d)
{
    if (!d->panel || !d->panel->left || !d->panel->right)
        return;
    const uint8_t mode = d->mode;
    d->panel->left->setChecked(mode == bmLeft);
    d->panel->right->setChecked(mode == bmRight);
    d->mode = mode;
}
