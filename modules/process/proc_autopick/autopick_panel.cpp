// AutoSelect settings panel: the trigger difference.
#include "autopick.h"
#include "settings_box.h"

void ShowAutoSelectPanel(TDetails *d, void *parentWindow)
{
    // Frees an earlier panel before d->panel is overwritten below.
    HideAutoSelectPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "AutoSelect");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Trigger difference:", 8, 20);
    // The setting counts in tens of value units: Action multiplies it by 10, so 1 to 512 means a
    // change of 10 to 5120.
    QSpinBox *spin = gx::panel::AddSpin(box, 8, 40, 120, 1, 512, 1, d->triggerDifference);
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { d->triggerDifference = value; });
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideAutoSelectPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
