// LoadDesktop settings panel: the file name and an "Update" button.
#include <QPushButton>

#include "opendesk.h"
#include "settings_box.h"

void ShowOpenDeskPanel(TDetails *d, void *parentWindow)
{
    // The old panel is freed first because d->panel is overwritten below, and the box it pointed
    // to could then no longer be reached.
    HideOpenDeskPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "LoadDesktop");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Filename:", 8, 20);
    QLineEdit *edit = gx::panel::AddEdit(box, d->fileName, 8, 40, 200);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(228, 40, 80, edit->height());
    // Typing alone changes nothing; fileName takes the text only on a click. The connection ends
    // with box, its context object.
    QObject::connect(update, &QPushButton::clicked, box, [d, edit] { d->fileName = edit->text().toStdString(); });
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideOpenDeskPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
