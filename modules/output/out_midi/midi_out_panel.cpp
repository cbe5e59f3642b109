// MIDI Out settings panel: the port, the channel, the profile and each input's
// control as text ("cc 7", "note 56 table 0,1,3,5"), taken with "Update".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "gx_module_support.h"
#include "midi_out.h"
#include "settings_box.h"

struct MidiOutPanel : gx::panel::TSettingsBox {
    QPointer<QLabel> status;
};

void ShowMidiOutPanel(TDetails *d, void *parentWindow)
{
    HideMidiOutPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "MIDI Out");
    if (!box)
        return;
    auto *panel = new MidiOutPanel{{box}, {}};

    gx::panel::AddLabel(box, QStringLiteral("Port:"), 8, 20);
    auto *port = new QComboBox(box);
    port->setObjectName(QStringLiteral("port"));
    port->setEditable(true);
    port->addItem(QString());
    for (const std::string &name : gx::midi::OutputPortNames())
        port->addItem(QString::fromStdString(gx::midi::StoredPortName(name)));
    port->setEditText(QString::fromStdString(d->settings.port));
    port->setGeometry(50, 16, 220, 22);

    gx::panel::AddLabel(box, QStringLiteral("Channel:"), 280, 20);
    QLineEdit *channel = gx::panel::AddEdit(box, gxmidi::ChannelText(d->settings.channel), 340, 16, 40);
    gx::panel::AddLabel(box, QStringLiteral("Profile:"), 390, 20);
    auto *profile = new QComboBox(box);
    profile->setEditable(true);
    profile->addItem(QString());
    for (const gxmidi::TProfile &p : gxmidi::Profiles().profiles)
        profile->addItem(QString::fromStdString(p.name));
    profile->setEditText(QString::fromStdString(d->settings.profile));
    profile->setGeometry(440, 16, 200, 22);

    QLineEdit *bindings[gxmidi::kPorts];
    for (int k = 0; k < gxmidi::kPorts; ++k) {
        const int left = 8 + (k / 4) * 180, top = 62 + (k % 4) * 27;
        gx::panel::AddLabel(box, QString::number(k + 1), left, top + 4);
        bindings[k] = gx::panel::AddEdit(box, gxmidi::BindingText(d->settings.bindings[k]), left + 20, top, 150);
    }

    auto *apply = new QPushButton(QStringLiteral("Update"), box);
    apply->setGeometry(648, 16, 72, 22);
    std::array<QLineEdit *, gxmidi::kPorts> edits;
    std::copy(std::begin(bindings), std::end(bindings), edits.begin());
    QObject::connect(apply, &QPushButton::clicked, box, [d, port, channel, profile, edits] {
        const bool newProfile = profile->currentText().toStdString() != d->settings.profile;
        std::string text = port->currentText().toStdString() + "|" + channel->text().toStdString() + "|" +
                           profile->currentText().toStdString();
        for (QLineEdit *e : edits)
            text += "|" + (newProfile ? std::string() : e->text().toStdString());
        ApplySettingsText(d, text);
        for (int k = 0; k < gxmidi::kPorts; ++k)
            edits[k]->setText(QString::fromStdString(gxmidi::BindingText(d->settings.bindings[k])));
    });

    panel->status = gx::panel::AddLabel(box, QString(), 8, 42);
    box->show();
    d->panel = panel;
    RefreshMidiOutPanel(d);
}

void HideMidiOutPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshMidiOutPanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    const bool open = d->out && d->out->State() == gx::midi::TPortState::Open;
    d->panel->status->setText(QString::fromStdString(
        gx::midi::SystemName() + ": " +
        gxmidi::PortStatus(d->settings.port, open, d->out ? d->out->OpenPorts() : std::string())));
    d->panel->status->adjustSize();
}
