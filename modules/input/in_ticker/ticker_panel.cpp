// Pulse settings panel: a spin box that sets the delay as it changes.
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include "ticker.h"

struct TickerPanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
};

void ShowTickerPanel(TDetails *d, void *parentWindow)
{
    HideTickerPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("Pulse Settings"), parent);
    box->setGeometry(4, 4, 728, 176);

    auto *label = new QLabel(QStringLiteral("Pulse delay (ms):"), box);
    label->move(8, 20);
    label->adjustSize();

    auto *spin = new QSpinBox(box);
    spin->setRange(0, 3600000);
    spin->setSingleStep(10);
    spin->setValue(d->delay);
    spin->setGeometry(8, 40, 120, spin->sizeHint().height());
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { d->delay = value; });

    box->show();
    d->panel = new TickerPanel{box};
}

void HideTickerPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}
