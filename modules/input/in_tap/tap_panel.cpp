// Tap settings: the key binding (shared controls) and the beats per bar.
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "tap.h"

void AddTapControls(TDetails *d, void *settingsBox)
{
    auto *box = static_cast<QGroupBox *>(settingsBox);
    auto *label = new QLabel(QStringLiteral("Beats per bar:"), box);
    label->move(400, 20);
    label->adjustSize();
    auto *quantum = new QSpinBox(box);
    quantum->setRange(1, 16);
    quantum->setValue(d->quantum);
    quantum->setGeometry(400, 40, 80, quantum->sizeHint().height());
    QObject::connect(quantum, &QSpinBox::valueChanged, box, [d](int value) { d->quantum = value; });
}
