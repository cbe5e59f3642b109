// Audio settings panel: the sound card, the FFT size, the preboost and the
// Hann window; every change takes effect at once.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>

#include "settings_box.h"
#include "sound.h"

namespace {

// Device choices: "(none)", "(default recording device)", then every device.
QComboBox *AddDeviceList(TDetails *d, QGroupBox *box)
{
    auto *list = new QComboBox(box);
    list->addItem(QStringLiteral("(none)"));
    list->addItem(QStringLiteral("(default recording device)"));
    for (const std::string &description : gx::audio::DeviceDescriptions()) // read anew
        list->addItem(QString::fromStdString(description));
    // Has to follow the fresh reading of the list and precede the selection below, as it may
    // renumber d->device or set it to 0.
    FollowDevice(d);
    list->setGeometry(8, 40, 300, list->sizeHint().height());
    // Item numbers equal device choices. Selected before the handler is connected, so opening the
    // panel does not restart the recording.
    list->setCurrentIndex(d->device < list->count() ? d->device : 0);
    QObject::connect(list, &QComboBox::currentIndexChanged, box, [d, list](int choice) {
        if (choice < 0)
            return;
        // No name is passed, so the choice counts as a place in the list and StartRecording looks
        // up the description to save.
        StartRecording(d, choice);
        // Unblocked, a fall back to item 0 would run this handler again with choice 0 and
        // overwrite the wanted device.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(d->device); // "(none)" when the device failed
    });
    return list;
}

QComboBox *AddFftList(TDetails *d, QGroupBox *box)
{
    auto *list = new QComboBox(box);
    // The order must match the codes from kFft512 up, as in kFftSizeTexts: item 3 stands for
    // kFft512 + 3. The notes in brackets are for display and stay out of the settings text.
    for (const char *text : {"512", "1024", "2048 (legacy)", "4096 (standard)", "8192"})
        list->addItem(QString::fromLatin1(text));
    list->setGeometry(8, 90, 160, list->sizeHint().height());
    list->setCurrentIndex(static_cast<int>(d->fftCode - gx::audio::kFft512));
    // Action reads fftCode at each request, so a new size needs no restart of the recording.
    QObject::connect(list, &QComboBox::currentIndexChanged, box, [d](int k) {
        if (k >= 0)
            d->fftCode = gx::audio::kFft512 + static_cast<uint32_t>(k);
    });
    return list;
}

} // namespace

void ShowSoundPanel(TDetails *d, void *parentWindow)
{
    HideSoundPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Audio");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Sound card:", 8, 20);
    AddDeviceList(d, box);
    gx::panel::AddLabel(box, "Number of FFT samples:", 8, 70);
    AddFftList(d, box);

    gx::panel::AddLabel(box, "Preboost:", 190, 70);
    // The edit field at 190 and its arrows at 240, as one spin box.
    QSpinBox *boost = gx::panel::AddSpin(box, 190, 90, 67, 1, 200, 1, d->preboost);
    boost->setGroupSeparatorShown(false);
    // With box as the context, Qt drops the connection when the box is destroyed, so the handler
    // does not outlive the panel.
    QObject::connect(boost, &QSpinBox::valueChanged, box, [d](int value) { d->preboost = value; });

    auto *window = new QCheckBox(QStringLiteral("Apply &Hanning window to reduce leakage"), box);
    window->setGeometry(8, 120, 300, window->sizeHint().height());
    window->setChecked(d->hanning);
    QObject::connect(window, &QCheckBox::toggled, box, [d](bool on) { d->hanning = on; });

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideSoundPanel(TDetails *d)
{
    // Also reached with panel still null, as on the first Show.
    gx::panel::FreeSettingsBox(d->panel);
}

void TDetails::Show(void *parentWindow)
{
    ShowSoundPanel(this, parentWindow);
}

void TDetails::Hide()
{
    HideSoundPanel(this);
}
