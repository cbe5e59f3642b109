/*
 * Fills a form from the stored settings and writes it back on Save. Changing the check box, port
 * or interface only runs showAddresses, which rewrites the note; nothing is stored until Save
 * accepts the values. The note also carries Save's refusals, so the next such change replaces
 * them. The interface is kept as the combo box's item data, not its caption, and an empty string
 * there stands for all interfaces.
 */
#include "TRemotePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSpinBox>

#include "TRemoteSettings.h"

// Shared by all pages and possibly unset, so Save tests it before the call.
std::function<void()> TRemotePage::Applied;

namespace {
QList<QHostAddress> localAddresses()
{
    // Loopback is left out because a phone cannot reach this computer through it.
    QList<QHostAddress> out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            out << a;
    return out;
}
} // namespace

TRemotePage::TRemotePage(QWidget *parent) : QWidget(parent)
{
    const TRemoteSettings s = TRemoteSettings::Read();
    hasPin_ = s.HasPin();
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    enabled_ = new QCheckBox("&Remote control");
    enabled_->setObjectName("RemoteControl");
    enabled_->setChecked(s.RemoteControl);
    form->addRow(enabled_);
    port_ = new QSpinBox;
    port_->setObjectName("RemotePort");
    // The range must come before the value: a new QSpinBox ends at 99 and would cut a larger port
    // down.
    port_->setRange(1, 65535);
    port_->setValue(s.RemotePort);
    form->addRow("&Port:", port_);
    pin_ = new QLineEdit;
    pin_->setObjectName("RemotePin");
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setMaxLength(64);
    pin_->setPlaceholderText(hasPin_ ? "set (type to change)" : "not set");
    form->addRow("P&IN:", pin_);
    interface_ = new QComboBox;
    interface_->setObjectName("RemoteInterface");
    interface_->addItem("All interfaces", QString());
    interface_->addItem("This computer only (127.0.0.1)", QString("127.0.0.1"));
    for (const QHostAddress &a : localAddresses())
        interface_->addItem(a.toString(), a.toString());
    const int at = interface_->findData(s.RemoteInterface);
    if (at >= 0) {
        interface_->setCurrentIndex(at);
    } else {
        // An address of a network that is not up now stays chosen.
        interface_->addItem(s.RemoteInterface, s.RemoteInterface);
        interface_->setCurrentIndex(interface_->count() - 1);
    }
    form->addRow("&Listen on:", interface_);
    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(note_);
    // Connected once the widgets hold their stored values and note_ exists, since showAddresses
    // reads the former and writes the latter.
    connect(port_, &QSpinBox::valueChanged, this, &TRemotePage::showAddresses);
    connect(interface_, &QComboBox::currentIndexChanged, this, &TRemotePage::showAddresses);
    connect(enabled_, &QCheckBox::toggled, this, &TRemotePage::showAddresses);
    showAddresses();
}

void TRemotePage::showAddresses()
{
    if (!enabled_->isChecked()) {
        note_->setText("The remote page is off.");
        return;
    }
    QStringList hosts;
    const QString chosen = interface_->currentData().toString();
    if (chosen.isEmpty())
        for (const QHostAddress &a : localAddresses())
            hosts << a.toString();
    else
        hosts << chosen;
    QString text = "Open on a phone in the same network:";
    for (const QString &h : hosts)
        text += "\nhttp://" + h + ":" + QString::number(port_->value()) + "/";
    // Only "All interfaces" can leave hosts empty; a chosen address is listed even while its
    // network is down.
    if (hosts.isEmpty())
        text = "No network is up; the page will listen once one is.";
    note_->setText(text);
}

bool TRemotePage::Save()
{
    // Starts from what is stored, so an empty PIN field leaves the stored digest as it is.
    TRemoteSettings s = TRemoteSettings::Read();
    const QString pin = pin_->text();
    if (!pin.isEmpty() && pin.size() < TRemoteSettings::MinPinLength) {
        note_->setText(QString("The PIN needs at least %1 characters.").arg(TRemoteSettings::MinPinLength));
        return false;
    }
    // A PIN stored earlier is enough, and with the remote off the page can be saved without one.
    if (enabled_->isChecked() && pin.isEmpty() && !s.HasPin()) {
        note_->setText("Set a PIN first: no control works without it.");
        return false;
    }
    s.RemoteControl = enabled_->isChecked();
    s.RemotePort = port_->value();
    s.RemoteInterface = interface_->currentData().toString();
    if (!pin.isEmpty())
        s.SetPin(pin);
    // Written before Applied runs, so a callback that reads the settings gets the new ones.
    s.Write();
    // A second Save then finds the field empty and does not set the PIN again.
    pin_->clear();
    if (Applied)
        Applied();
    return true;
}
