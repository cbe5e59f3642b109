// Button: the face on the module panel and the settings panel.
#include <QGroupBox>
#include <QPointer>

#include "binding_controls.h"
#include "button_face.h"
#include "pushkey.h"

// Connects the button's state to its Qt widgets in both directions. The face reports presses
// through SetPressed, and ShowPushkeyState draws the state back on it; an edit in the settings
// goes to d->binding and from there to the face. The widgets belong to their Qt parents and may go
// first, hence the QPointers.
struct PushkeyFace {
    QPointer<TButtonFace> face;
};

struct PushkeySettings {
    QPointer<QGroupBox> box;
    TBindingControls *controls = nullptr;
};

void BuildPushkeyFace(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *face = new TButtonFace(parent, [d](bool down) { SetPressed(d, down); });
    face->move(8, 32);
    face->SetBinding(d->binding);
    face->show();
    d->face = new PushkeyFace{face};
}

void FreePushkeyFace(TDetails *d)
{
    if (!d->face)
        return;
    // Null if the parent window has already deleted the face, and deleting null does nothing.
    delete d->face->face.data();
    delete d->face;
    d->face = nullptr;
}

void ShowPushkeyState(TDetails *d)
{
    if (d->face && d->face->face)
        d->face->face->SetDown(d->pressed);
}

void ShowPushkeyBinding(TDetails *d)
{
    if (d->face && d->face->face)
        d->face->face->SetBinding(d->binding);
}

void ShowPushkeySettings(TDetails *d, void *parentWindow)
{
    HidePushkeySettings(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    // Allocated before the controls because their callback captures s and reads s->controls when
    // it runs.
    auto *s = new PushkeySettings;
    s->box = NewTriggerGroup(parent, "Button");
    s->controls = new TBindingControls(s->box, 8, [d, s] {
        d->binding = s->controls->Read();
        ShowPushkeyBinding(d);
    });
    s->controls->Show(d->binding);
    s->box->show();
    d->settings = s;
}

void HidePushkeySettings(TDetails *d)
{
    if (!d->settings)
        return;
    delete d->settings->box.data();
    delete d->settings->controls;
    delete d->settings;
    d->settings = nullptr;
}
