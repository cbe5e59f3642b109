// BPMStudio settings panel: the server address and the refresh interval, taken
// over together by "Update".
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "deckbpm.h"
#include "settings_box.h"

void TDetails::Show(void *parentWindow)
{
    // A box still on show is freed first, because panel holds only one.
    Hide();
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "BPMStudio");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Server address:", 8, 20);
    QLineEdit *address = gx::panel::AddEdit(box, server, 8, 40, 120);
    gx::panel::AddLabel(box, "Refresh interval (ms):", 8, 70);
    // With 0 the poller starts its next round without a pause.
    QSpinBox *refresh = gx::panel::AddSpin(box, 8, 90, 120, 0, 10000, 100, interval);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 90, 120, address->height());
    // The edits stay local to the panel until the click. Both captured widgets are the box's own
    // and the box is the context, so the lambda cannot outlast them.
    QObject::connect(update, &QPushButton::clicked, box,
                     [this, address, refresh] { Apply(address->text().toStdString(), refresh->value()); });
    box->show();
    panel = new gx::panel::TSettingsBox{box};
}

void TDetails::Hide()
{
    gx::panel::FreeSettingsBox(panel);
}
