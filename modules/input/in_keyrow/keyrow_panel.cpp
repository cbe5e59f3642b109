// MultiButton: the row of faces on the module panel, and the settings panel
// that binds the eight buttons one after another.
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>

#include <array>
#include <memory>

#include "button_face.h"
#include "keyrow.h"

// Draws the row of eight buttons on the module panel and builds the settings box that binds keys
// to them. A mouse press on a face goes to PressButton or SetButton, which change the state and
// come back through ShowKeyrowState to update the face. TDetails owns the face record, and its
// pointer is null before the row is built and after it is freed, so updates at those times do
// nothing. While the settings are built and used, their callbacks share one TSelection that says
// which button is being edited.
struct KeyrowFace {
    QPointer<QWidget> row; // holds the eight faces
    std::array<QPointer<TButtonFace>, kButtons> faces;
};

void BuildKeyrowFace(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *f = new KeyrowFace;
    f->row = new QWidget(parent);
    // Eight faces at a pitch of 24 need 24 * 7 + 24 = 192 pixels; the last one starts at 168.
    f->row->setGeometry(8, 32, 24 * (kButtons - 1) + 24, 16);
    for (int k = 0; k < kButtons; ++k) {
        auto *face = new TButtonFace(f->row, [d, k](bool down) {
            // A release matters only to push buttons: a switch has already toggled on the press
            // and must keep its state.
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
    // The QPointer is null if Qt has already destroyed the row along with its parent, and the
    // delete then does nothing.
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

// Which button the binding controls edit, and the list that shows it.
struct TSelection {
    QPointer<QListWidget> buttons;
    int selected = 0; // 0-based
};

void SelectButton(TDetails *d, TSelection &s, int k)
{
    s.selected = k;
    if (s.buttons) {
        // Without the blocker, setCurrentRow would emit currentRowChanged and enter this function
        // a second time.
        const QSignalBlocker block(s.buttons);
        s.buttons->setCurrentRow(k);
    }
    d->settings.ShowBinding(d->bindings[k]);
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
    // The callbacks outlive this call, so they hold the selection jointly instead of referring to
    // a local.
    auto selection = std::make_shared<TSelection>();
    // The edited binding is stored; once the button has a key the next one is
    // up, so eight keys pressed in a row bind buttons 1 to 8.
    auto edited = [d, selection](const TKeyBinding &b) {
        const int k = selection->selected;
        d->bindings[k] = b;
        ShowKeyrowBinding(d, k);
        // After button 8 (k = 7) the selection wraps to (7 + 1) % 8 = 0. A binding without a key
        // leaves it where it is.
        if (b.key != 0)
            SelectButton(d, *selection, (k + 1) % kButtons);
    };
    auto addControls = [d, selection](void *settingsBox) {
        auto *box = static_cast<QGroupBox *>(settingsBox);
        auto *buttons = new QListWidget(box);
        for (int k = 1; k <= kButtons; ++k)
            buttons->addItem(QString::number(k));
        buttons->setGeometry(8, 20, 40, 108);
        selection->buttons = buttons;
        SelectButton(d, *selection, 0);
        QObject::connect(buttons, &QListWidget::currentRowChanged, box, [d, selection](int row) {
            // Qt reports row -1 when no row is current, which must not become an index into
            // bindings.
            if (row >= 0 && row < kButtons)
                SelectButton(d, *selection, row);
        });

        QCheckBox *switches = NewCheckBox(box, "Act as switches", 20);
        QCheckBox *exclusive = NewCheckBox(box, "Mutually exclusive", 40);
        // The boxes are filled before their signals are connected, so showing the settings does
        // not write to the module.
        switches->setChecked(d->switches);
        exclusive->setChecked(d->exclusive);
        exclusive->setEnabled(d->switches);
        QObject::connect(switches, &QCheckBox::toggled, box, [d, exclusive](bool on) {
            d->switches = on;
            // Unticking the box runs its own toggled handler, connected below, and that clears
            // d->exclusive.
            if (!on)
                exclusive->setChecked(false);
            exclusive->setEnabled(on);
        });
        QObject::connect(exclusive, &QCheckBox::toggled, box, [d](bool on) { d->exclusive = on; });
    };
    d->settings.Show(parentWindow, "MultiButton", 76, d->bindings[0], edited, addControls);
}
