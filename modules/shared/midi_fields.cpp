/*
 * Lays the port, channel and profile inputs side by side on a settings box, filled from the given
 * settings, and hands the widgets back so that the caller can read what was typed. Nothing here
 * changes the settings. ShowMidiStatus works on a label the caller supplies and can be called
 * again whenever the port's state changes.
 */
#include "midi_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "gx_midi.h"
#include "midi_profile.h"
#include "settings_box.h"

namespace gxmidi {

TMidiFields AddMidiFields(QWidget *box, const TMidiSettings &settings, const std::vector<std::string> &ports)
{
    gx::panel::AddLabel(box, QStringLiteral("Port:"), 8, 20);
    auto *port = new QComboBox(box);
    port->setObjectName(QStringLiteral("port"));
    port->setEditable(true);
    port->addItem(QString());
    for (const std::string &name : ports)
        port->addItem(QString::fromStdString(gx::midi::StoredPortName(name)));
    // Set after the items are added, because the first item added to an empty box also sets the
    // edit text. A stored port that is not listed still shows.
    port->setEditText(QString::fromStdString(settings.port));
    port->setGeometry(50, 16, 220, 22);

    gx::panel::AddLabel(box, QStringLiteral("Channel:"), 280, 20);
    QLineEdit *channel = gx::panel::AddEdit(box, ChannelText(settings.channel), 340, 16, 40);
    channel->setObjectName(QStringLiteral("channel"));

    gx::panel::AddLabel(box, QStringLiteral("Profile:"), 390, 20);
    auto *profile = new QComboBox(box);
    profile->setObjectName(QStringLiteral("profile"));
    profile->setEditable(true);
    profile->addItem(QString());
    for (const TProfile &p : Profiles().profiles)
        profile->addItem(QString::fromStdString(p.name));
    profile->setEditText(QString::fromStdString(settings.profile));
    profile->setGeometry(440, 16, 200, 22);
    return {port, channel, profile};
}

void ShowMidiStatus(QLabel *status, const std::string &port, bool open, const std::string &openNames)
{
    status->setText(QString::fromStdString(gx::midi::SystemName() + ": " + PortStatus(port, open, openNames)));
    status->adjustSize();
}

} // namespace gxmidi
