// Differentiate settings panel: the depth; a change starts a cleared history.
#include "delta.h"
#include "settings_box.h"

void ShowDifferentiatePanel(TDetails *d, void *parentWindow)
{
    HideDifferentiatePanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Differentiate");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Depth:", 8, 20);
    QSpinBox *spin = gx::panel::AddSpin(box, 8, 40, 120, kMinDepth, kMaxDepth, 1, d->depth);
    // Goes through SetDepth because Action indexes the history modulo depth: raising depth alone
    // from 1 to 5 would read past a one-block ring.
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { SetDepth(d, value); });
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideDifferentiatePanel(TDetails *d)
{
    // The first show also comes through here, with d->panel still null.
    gx::panel::FreeSettingsBox(d->panel);
}
