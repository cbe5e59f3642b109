// DMX output's settings panel: the first output channel and "Update", which
// alone changes the addresses (nothing is resent).
#include <QPushButton>

#include "busdmx_output.h"
#include "settings_box.h"

struct DmxOutputPanel {
    gx::panel::TSettingsBox box;
};

void ShowDmxOutputPanel(TDetails *d, void *parentWindow)
{
    FreeDmxOutputPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    QGroupBox *box = gx::panel::NewCaptionedBox(parent, QStringLiteral("DMX Output Settings"));
    gx::panel::AddLabel(box, "First DMX output channel:", 8, 20);
    // The user counts channels from 1 and the offset counts from 0: offset 0 shows as 1, and the
    // highest, 480, as 481.
    QSpinBox *first = gx::panel::AddSpin(box, 8, 40, 121, 1, TDetails::kMaxOffset + 1, 1, d->channelOffset + 1);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, first->height());
    // Entering 17 stores offset 16, which PostChangedLevels adds to the input's index from the
    // next post on.
    QObject::connect(update, &QPushButton::clicked, box, [d, first] { d->channelOffset = first->value() - 1; });
    box->show();
    d->panel = new DmxOutputPanel{{box}};
}

void FreeDmxOutputPanel(TDetails *d)
{
    if (!d->panel)
        return;
    gx::panel::TSettingsBox *box = &d->panel->box;
    // Deleting the box also deletes its child controls and ends the click connection that uses d.
    delete box->box.data();
    delete d->panel;
    // Makes a repeated call return early, as when Hide is followed by the destructor.
    d->panel = nullptr;
}
