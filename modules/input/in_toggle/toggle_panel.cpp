// Switch: the group number in its settings panel.
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "toggle.h"

void AddGroupControls(TDetails *d, void *settingsBox)
{
    auto *box = static_cast<QGroupBox *>(settingsBox);
    auto *label = new QLabel(QStringLiteral("Group number (0 is no grouping):"), box);
    label->move(400, 20);
    label->adjustSize();
    auto *group = new QSpinBox(box);
    group->setRange(0, 9999);
    group->setSingleStep(1);
    // Set before the signal is connected, so a group above 9999 shows as 9999 without being
    // overwritten.
    group->setValue(d->group);
    group->setGeometry(400, 40, 80, group->sizeHint().height());
    // Only the number changes here: switches already on stay on until a switch of the group is
    // next turned on.
    QObject::connect(group, &QSpinBox::valueChanged, box, [d](int value) { d->group = value; });
}
