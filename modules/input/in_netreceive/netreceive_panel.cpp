// NetworkClient settings panel: server host and port with "Update", the
// connection status, the binary mode and the reconnect interval.
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include "gx_module_support.h"
#include "settings_box.h"
#include "netreceive.h"

// Builds the settings box of the network client and carries its edits into TDetails. Host and port
// take effect together on "Update", while the binary mode and the interval act as soon as they are
// changed. The status label follows the client: Reconnect and the client's own connection callback
// both call RefreshNetreceivePanel, whether or not the box is shown.
struct NetreceivePanel : gx::panel::TSettingsBox {
    QPointer<QLabel> status;
};

void ShowNetreceivePanel(TDetails *d, void *parentWindow)
{
    // d->panel holds one panel, so one that is still shown is freed before another is built.
    HideNetreceivePanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Network Client");
    if (!box)
        return;

    gx::panel::AddLabel(box, QStringLiteral("Server host:"), 8, 20);
    QLineEdit *host = gx::panel::AddEdit(box, d->host, 8, 40, 120);
    gx::panel::AddLabel(box, QStringLiteral("Server port:"), 8, 70);
    QLineEdit *port = gx::panel::AddEdit(box, d->portText, 8, 90, 120);

    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 90, 120, port->height());
    QObject::connect(update, &QPushButton::clicked, box, [d, host, port] {
        // Both texts must be stored before Reconnect, which reads them from d. A blank host closes
        // the connection and opens no new one.
        d->host = host->text().toStdString();
        d->portText = port->text().toStdString();
        Reconnect(d);
    });

    QLabel *status = gx::panel::AddLabel(box, QString(), 140, 43);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);

    auto *binary = new QCheckBox(QStringLiteral("Binary mode (for better performance)"), box);
    binary->setGeometry(8, 120, 300, binary->sizeHint().height());
    binary->setChecked(d->binary);
    // Connected only after setChecked, because SetBinaryMode reconnects: merely opening the panel
    // in binary mode would otherwise drop the connection.
    QObject::connect(binary, &QCheckBox::toggled, box, [d](bool on) { SetBinaryMode(d, on); });

    gx::panel::AddLabel(box, QStringLiteral("If disconnected, reconnect every (seconds):"), 272, 20);
    QLineEdit *interval = gx::panel::AddEdit(box, gx::Decimal(d->reconnectInterval), 272, 40, 50);
    // textEdited fires on each change the user makes, so typing 15 sets the interval to 1 and then
    // to 15.
    QObject::connect(interval, &QLineEdit::textEdited, box,
                     [d](const QString &text) { SetReconnectIntervalText(d, text.toStdString()); });

    box->show();
    d->panel = new NetreceivePanel{box, status};
    // The label is still empty here, and the refresh can fill it only once d->panel is set.
    RefreshNetreceivePanel(d);
}

void HideNetreceivePanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshNetreceivePanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    QLabel *status = d->panel->status;
    // An attempt still under way also counts as not connected.
    const bool connected = d->client->IsConnected();
    status->setText(connected ? QStringLiteral("Connected.") : QStringLiteral("Not connected."));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, connected ? Qt::darkGreen : Qt::red);
    status->setPalette(palette);
    status->adjustSize();
}
