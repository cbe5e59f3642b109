// Fade settings panel: the fade time.
#include "blend.h"
#include "settings_box.h"

void ShowFadePanel(TDetails *d, void *parentWindow)
{
    HideFadePanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Fade");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Fade time (ms):", 8, 20);
    // The minimum of 1 matters because Step divides by this time; at 1000 ms, 100 ms between steps
    // moves the level by 512.
    QSpinBox *spin = gx::panel::AddSpin(box, 8, 40, 120, 1, 100000, 100, d->fadeTime);
    // With box as context, the connection ends when box is destroyed.
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { d->fadeTime = value; });
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideFadePanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
