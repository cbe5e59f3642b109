// BPMPulse settings panel: one check box that sets "Pulse on reset" as it changes.
#include <QCheckBox>

#include "tempotick.h"
#include "settings_box.h"

void ShowTempoTickPanel(TDetails *d, void *parentWindow)
{
    HideTempoTickPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "BPMPulse");
    if (!box)
        return;

    auto *check = new QCheckBox(QStringLiteral("Pulse on reset"), box);
    check->setChecked(d->pulseOnReset);
    check->setGeometry(8, 20, 120, check->sizeHint().height());
    QObject::connect(check, &QCheckBox::toggled, box, [d](bool on) { d->pulseOnReset = on; });

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideTempoTickPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
