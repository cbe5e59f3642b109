// The settings panel of Require, TimeLimit, Extend and Keep: a label and a spin
// box that writes the time as it changes. Include from exactly one Qt source
// file of each library; it defines ShowPanel and HidePanel of timed_pulse.h.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include "timed_pulse.h"

namespace gx::timed {

struct TPanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
};

void ShowPanel(TTimedPulse &m, void *parentWindow, const TPanelLayout &layout)
{
    HidePanel(m);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QString::fromUtf8(layout.caption), parent);
    box->setGeometry(4, 4, 728, 176);

    auto *label = new QLabel(QString::fromUtf8(layout.label), box);
    label->move(8, 20);
    label->adjustSize();

    auto *spin = new QSpinBox(box);
    spin->setRange(0, layout.maximum);
    spin->setSingleStep(10);
    // A stored time outside the range shows clamped and stays as it is until
    // the user changes it.
    spin->setValue(m.time);
    spin->setGeometry(8, 40, 120, spin->sizeHint().height());
    QObject::connect(spin, &QSpinBox::valueChanged, box, [&m](int value) { m.time = value; });

    box->show();
    m.panel = new TPanel{box};
}

void HidePanel(TTimedPulse &m)
{
    if (!m.panel)
        return;
    delete m.panel->box.data();
    delete m.panel;
    m.panel = nullptr;
}

} // namespace gx::timed
