// MultiButton: the row of faces on the module panel, and the settings panel that binds the eight buttons one after another.
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>

#include <array>

#include "binding_controls.h"
#include "button_face.h"
#include "keyrow.h"

struct KeyrowFace {
    QPointer<QWidget> row; // holds the eight faces
    std::array<QPointer<TButtonFace>, kButtons> faces;
};

struct KeyrowSettings {
    QPointer<QGroupBox> box;
    QPointer<QListWidget> buttons;
    QPointer<QCheckBox> switches;
    QPointer<QCheckBox> exclusive;
    TBindingControls *controls = nullptr;
    int selected = 0; // button being edited, 0-based
};

void BuildKeyrowFace(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *f = new KeyrowFace;
    f->row = new QWidget(parent);
    f->row->setGeometry(8, 32, 24 * (kButtons - 1) + 24, 16);
    for (int k = 0; k < kButtons; ++k) {
        auto *face = new TButtonFace(f->row, [d, k](bool down) {
            if (down)
                PressButton(d, k);
            else if (!d->switches)
                SetButton(d, k, false);
        });
        face->move(24 * k, 0);
        face->SetBinding(d->bindings[k]);
        f->faces[k] = face;
    }
    f->row->show();
    d->face = f;
}

void FreeKeyrowFace(TDetails *d)
{
    if (!d->face)
        return;
    delete d->face->row.data();
    delete d->face;
    d->face = nullptr;
}

void ShowKeyrowState(TDetails *d, int k)
{
    if (d->face && d->face->faces[k])
        d->face->faces[k]->SetDown(d->on[k]);
}

void ShowKeyrowBinding(TDetails *d, int k)
{
    if (d->face && d->face->faces[k])
        d->face->faces[k]->SetBinding(d->bindings[k]);
}

namespace {

void SelectButton(TDetails *d, KeyrowSettings *s, int k)
{
    s->selected = k;
    {
        const QSignalBlocker block(s->buttons);
        s->buttons->setCurrentRow(k);
    }
    s->controls->Show(d->bindings[k]);
}

// The edited binding is stored; once the button has a key the next one is
// up, so eight keys pressed in a row bind buttons 1 to 8.
void StoreBinding(TDetails *d, KeyrowSettings *s)
{
    const int k = s->selected;
    d->bindings[k] = s->controls->Read();
    ShowKeyrowBinding(d, k);
    if (d->bindings[k].key != 0)
        SelectButton(d, s, (k + 1) % kButtons);
}

QCheckBox *NewCheckBox(QGroupBox *box, const char *caption, int top)
{
    auto *c = new QCheckBox(QString::fromLatin1(caption), box);
    c->setGeometry(468, top, 300, c->sizeHint().height());
    return c;
}

} // namespace

void ShowKeyrowSettings(TDetails *d, void *parentWindow)
{
    HideKeyrowSettings(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *s = new KeyrowSettings;
    s->box = NewTriggerGroup(parent, "MultiButton");

    s->buttons = new QListWidget(s->box);
    for (int k = 1; k <= kButtons; ++k)
        s->buttons->addItem(QString::number(k));
    s->buttons->setGeometry(8, 20, 40, 108);
    s->controls = new TBindingControls(s->box, 76, [d, s] { StoreBinding(d, s); });
    SelectButton(d, s, 0);
    QObject::connect(s->buttons, &QListWidget::currentRowChanged, s->box, [d, s](int row) {
        if (row >= 0 && row < kButtons)
            SelectButton(d, s, row);
    });

    s->switches = NewCheckBox(s->box, "Act as switches", 20);
    s->exclusive = NewCheckBox(s->box, "Mutually exclusive", 40);
    s->switches->setChecked(d->switches);
    s->exclusive->setChecked(d->exclusive);
    s->exclusive->setEnabled(d->switches);
    QObject::connect(s->switches, &QCheckBox::toggled, s->box, [d, s](bool on) {
        d->switches = on;
        if (!on)
            s->exclusive->setChecked(false);
        s->exclusive->setEnabled(on);
    });
    QObject::connect(s->exclusive, &QCheckBox::toggled, s->box, [d](bool on) { d->exclusive = on; });

    s->box->show();
    d->settings = s;
}

void HideKeyrowSettings(TDetails *d)
{
    if (!d->settings)
        return;
    delete d->settings->box.data();
    delete d->settings->controls;
    delete d->settings;
    d->settings = nullptr;
}
