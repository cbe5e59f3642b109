// LoadDesktop settings panel: the file name and an "Update" button.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "opendesk.h"

struct OpenDeskPanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
};

void ShowOpenDeskPanel(TDetails *d, void *parentWindow)
{
    HideOpenDeskPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("LoadDesktop Settings"), parent);
    box->setGeometry(4, 4, 728, 176);
    auto *label = new QLabel(QStringLiteral("Filename:"), box);
    label->move(8, 20);
    label->adjustSize();
    auto *edit = new QLineEdit(QString::fromStdString(d->fileName), box);
    edit->setGeometry(8, 40, 200, edit->sizeHint().height());
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(228, 40, 80, edit->height());
    QObject::connect(update, &QPushButton::clicked, box, [d, edit] { d->fileName = edit->text().toStdString(); });
    box->show();
    d->panel = new OpenDeskPanel{box};
}

void HideOpenDeskPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}
