// Select settings panel: a track bar and a spin box per limit, kept equal, and
// the two limits kept in order.
#include <QSignalBlocker>
#include <QSlider>

#include "pick.h"
#include "settings_box.h"

namespace {

constexpr int kTrackWidth = 512; // 1024 / ceil(1024 / 712): every other position
constexpr int kTickEvery = 18;
constexpr int kSpinLeft = 728 - 180;
constexpr int kSpinWidth = 100;

struct TLimitControls {
    QSlider *bar = nullptr;
    QSpinBox *spin = nullptr;
};

TLimitControls AddLimit(QGroupBox *box, const char *caption, int top, int value)
{
    gx::panel::AddLabel(box, caption, 8, top - 20);
    auto *bar = new QSlider(Qt::Horizontal, box);
    bar->setRange(1, GX_BLOCK_SIZE);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(kTickEvery);
    bar->setValue(value);
    bar->setGeometry(8, top, kTrackWidth, bar->sizeHint().height());
    QSpinBox *spin = gx::panel::AddSpin(box, kSpinLeft, top, kSpinWidth, 1, GX_BLOCK_SIZE, 1, value);
    return {bar, spin};
}

void ShowValue(const TLimitControls &c, int value)
{
    const QSignalBlocker barBlock(c.bar);
    const QSignalBlocker spinBlock(c.spin);
    c.bar->setValue(value);
    c.spin->setValue(value);
}

} // namespace

void ShowSelectPanel(TDetails *d, void *parentWindow)
{
    HideSelectPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Select");
    if (!box)
        return;
    const TLimitControls left = AddLimit(box, "Left spectrum limit:", 40, d->left);
    const TLimitControls right = AddLimit(box, "Right spectrum limit:", 110, d->right);

    // Every change writes the limits at once and shows both, as one may have
    // dragged the other along.
    auto changed = [d, left, right](void (*set)(TDetails *, int32_t), int value) {
        set(d, value);
        ShowValue(left, d->left);
        ShowValue(right, d->right);
    };
    QObject::connect(left.bar, &QSlider::valueChanged, box, [changed](int v) { changed(SetLeftLimit, v); });
    QObject::connect(left.spin, &QSpinBox::valueChanged, box, [changed](int v) { changed(SetLeftLimit, v); });
    QObject::connect(right.bar, &QSlider::valueChanged, box, [changed](int v) { changed(SetRightLimit, v); });
    QObject::connect(right.spin, &QSpinBox::valueChanged, box, [changed](int v) { changed(SetRightLimit, v); });

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideSelectPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
