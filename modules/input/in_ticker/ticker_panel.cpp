// Pulse settings panel: a spin box that sets the delay as it changes.

#include "ticker.h"
#include "settings_box.h"

void ShowTickerPanel(TDetails *d, void *parentWindow)
{
    HideTickerPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Pulse");
    if (!box)
        return;

    gx::panel::AddLabel(box, "Pulse delay (ms):", 8, 20);
    QSpinBox *spin = gx::panel::AddSpin(box, 8, 40, 120, 0, 3600000, 10, d->delay);
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { d->delay = value; });

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideTickerPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
