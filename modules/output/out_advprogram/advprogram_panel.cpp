// NextProgram settings panel: the position or offset and an "Update" button.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "advprogram.h"

struct AdvProgramPanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
};

void ShowAdvProgramPanel(TDetails *d, void *parentWindow)
{
    HideAdvProgramPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("NextProgram Settings"), parent);
    box->setGeometry(4, 4, 728, 176);
    auto *label = new QLabel(QStringLiteral("Program index or offset:"), box);
    label->move(8, 20);
    label->adjustSize();
    auto *edit = new QLineEdit(QString::fromStdString(ProgramEditText(*d)), box);
    edit->setGeometry(8, 40, 120, edit->sizeHint().height());
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, edit->height());
    QObject::connect(update, &QPushButton::clicked, box, [d, edit] {
        TakeProgramEditText(*d, edit->text().toStdString());
        edit->setText(QString::fromStdString(ProgramEditText(*d)));
    });
    box->show();
    d->panel = new AdvProgramPanel{box};
}

void HideAdvProgramPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}
