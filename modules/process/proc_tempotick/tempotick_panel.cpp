// BPMPulse settings panel: one check box that sets "Pulse on reset" as it changes.
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>

#include "tempotick.h"

struct TempoTickPanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
};

void ShowTempoTickPanel(TDetails *d, void *parentWindow)
{
    HideTempoTickPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("BPMPulse Settings"), parent);
    box->setGeometry(4, 4, 728, 176);

    auto *check = new QCheckBox(QStringLiteral("Pulse on reset"), box);
    check->setChecked(d->pulseOnReset);
    check->setGeometry(8, 20, 120, check->sizeHint().height());
    QObject::connect(check, &QCheckBox::toggled, box, [d](bool on) { d->pulseOnReset = on; });

    box->show();
    d->panel = new TempoTickPanel{box};
}

void HideTempoTickPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}
