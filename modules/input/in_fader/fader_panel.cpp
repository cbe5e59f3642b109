// Level's panel: the slider (top = 5119).
#include <QPointer>
#include <QSlider>

#include "fader.h"

struct LevelPanel {
    // Guarded: the host's panel may go before destroy in odd orders (tests).
    QPointer<QSlider> slider;
};

void CreateLevelPanel(TDetails *d, void *hostWindow)
{
    auto *parent = static_cast<QWidget *>(hostWindow);
    if (!parent)
        return;
    auto *slider = new QSlider(Qt::Vertical, parent);
    slider->setGeometry(10, 24, 30, 118);
    slider->setRange(0, GX_VALUE_MAX);
    slider->setSingleStep(1);
    slider->setPageStep(100);
    slider->setTickInterval(300);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setValue(d->value);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [d](int value) { d->value = static_cast<uint16_t>(value); });
    d->panel = new LevelPanel{slider};
}

void FreeLevelPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->slider.data();
    delete d->panel;
    d->panel = nullptr;
}

void ShowLevelValue(TDetails *d)
{
    if (d->panel && d->panel->slider)
        d->panel->slider->setValue(d->value); // repaints only when it moves
}
