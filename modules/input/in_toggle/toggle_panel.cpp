// Switch: the face on the module panel, and the settings panel with the group
// number.
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include "binding_controls.h"
#include "button_face.h"
#include "toggle.h"

struct ToggleFace {
    QPointer<TButtonFace> face;
};

struct ToggleSettings {
    QPointer<QGroupBox> box;
    TBindingControls *controls = nullptr;
};

void BuildToggleFace(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *face = new TButtonFace(parent, [d](bool down) {
        if (down)
            SetSwitchOn(d, !d->on);
    });
    face->move(8, 32);
    face->SetBinding(d->binding);
    face->show();
    d->face = new ToggleFace{face};
}

void FreeToggleFace(TDetails *d)
{
    if (!d->face)
        return;
    delete d->face->face.data();
    delete d->face;
    d->face = nullptr;
}

void ShowToggleState(TDetails *d)
{
    if (d->face && d->face->face)
        d->face->face->SetDown(d->on);
}

void ShowToggleBinding(TDetails *d)
{
    if (d->face && d->face->face)
        d->face->face->SetBinding(d->binding);
}

void ShowToggleSettings(TDetails *d, void *parentWindow)
{
    HideToggleSettings(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *s = new ToggleSettings;
    s->box = NewTriggerGroup(parent, "Switch");
    s->controls = new TBindingControls(s->box, 8, [d, s] {
        d->binding = s->controls->Read();
        ShowToggleBinding(d);
    });
    s->controls->Show(d->binding);

    auto *label = new QLabel(QStringLiteral("Group number (0 is no grouping):"), s->box);
    label->move(400, 20);
    label->adjustSize();
    auto *group = new QSpinBox(s->box);
    group->setRange(0, 9999);
    group->setSingleStep(1);
    group->setValue(d->group);
    group->setGeometry(400, 40, 80, group->sizeHint().height());
    QObject::connect(group, &QSpinBox::valueChanged, s->box, [d](int value) { d->group = value; });

    s->box->show();
    d->settings = s;
}

void HideToggleSettings(TDetails *d)
{
    if (!d->settings)
        return;
    delete d->settings->box.data();
    delete d->settings->controls;
    delete d->settings;
    d->settings = nullptr;
}
