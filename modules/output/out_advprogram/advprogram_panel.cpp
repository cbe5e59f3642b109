// NextProgram settings panel: the position or offset and an "Update" button.
#include <QPushButton>

#include "advprogram.h"
#include "settings_box.h"

void ShowAdvProgramPanel(TDetails *d, void *parentWindow)
{
    HideAdvProgramPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "NextProgram");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Program index or offset:", 8, 20);
    QLineEdit *edit = gx::panel::AddEdit(box, ProgramEditText(*d), 8, 40, 120);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, edit->height());
    // Typing alone changes nothing in d; the text is taken on a click.
    QObject::connect(update, &QPushButton::clicked, box, [d, edit] {
        TakeProgramEditText(*d, edit->text().toStdString());
        // Written back so the edit shows what was understood: "abc" becomes relative 0 and reads
        // "0", while "+3" stays "+3". The handler listens to the button, so this does not run it
        // again.
        edit->setText(QString::fromStdString(ProgramEditText(*d)));
    });
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideAdvProgramPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
