// Level's panel: the slider (top = 5119) and the manual override marker.
#include <QPointer>
#include <QSlider>

#include "fader.h"
#include "panelinput_marker.h"

struct LevelPanel {
    // Guarded: the host's panel may go before destroy in odd orders (tests).
    QPointer<QSlider> slider;
    QPointer<gx::OverrideMarker> marker;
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

    auto *marker = new gx::OverrideMarker(parent, 162, [d] {
        d->manualOverride = !d->manualOverride;
        ShowLevelOverride(d);
    });
    d->panel = new LevelPanel{slider, marker};
}

void FreeLevelPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->slider.data();
    delete d->panel->marker.data();
    delete d->panel;
    d->panel = nullptr;
}

void ShowLevelValue(TDetails *d)
{
    if (d->panel && d->panel->slider)
        d->panel->slider->setValue(d->value); // repaints only when it moves
}

void ShowLevelOverride(TDetails *d)
{
    if (!d->panel || !d->panel->marker)
        return;
    d->panel->marker->SetDown(d->manualOverride);
    d->panel->marker->setVisible(!d->markerHidden);
}
