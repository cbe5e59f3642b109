// Chart settings panel: a spin box that sets the chart delay as it changes.
#include <QLabel>
#include <QSpinBox>

#include "chart.h"
#include "settings_box.h"

void ShowChartPanel(TDetails *d, void *parentWindow)
{
    HideChartPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    // The caption is the one this panel has always had.
    QGroupBox *box = gx::NewSettingsBox(parent, QStringLiteral("Pulse Settings"));

    auto *label = new QLabel(QStringLiteral("Chart delay (ms):"), box);
    label->move(8, 20);
    label->adjustSize();

    auto *spin = new QSpinBox(box);
    spin->setRange(0, kMaxChartDelay);
    spin->setSingleStep(10);
    spin->setValue(d->delay);
    spin->setGeometry(8, 40, 120, spin->sizeHint().height());
    QObject::connect(spin, &QSpinBox::valueChanged, box, [d](int value) { d->delay = value; });

    box->show();
    d->panel = new gx::SettingsPanel{box};
}

void HideChartPanel(TDetails *d)
{
    gx::FreeSettingsPanel(d->panel);
}
