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
#include "netreceive.h"

struct NetreceivePanel {
    // Guarded: the details window may delete the group box with itself first.
    QPointer<QGroupBox> box;
    QPointer<QLabel> status;
};

namespace {

QLabel *AddLabel(const QString &text, int top, int left, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit *AddEdit(const std::string &text, int top, int left, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setGeometry(left, top, width, edit->sizeHint().height());
    return edit;
}

} // namespace

void ShowNetreceivePanel(TDetails *d, void *parentWindow)
{
    HideNetreceivePanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("Network Client Settings"), parent);
    box->setGeometry(4, 4, 728, 176);

    AddLabel(QStringLiteral("Server host:"), 20, 8, box);
    QLineEdit *host = AddEdit(d->host, 40, 8, 120, box);
    AddLabel(QStringLiteral("Server port:"), 70, 8, box);
    QLineEdit *port = AddEdit(d->portText, 90, 8, 120, box);

    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 90, 120, port->height());
    QObject::connect(update, &QPushButton::clicked, box, [d, host, port] {
        d->host = host->text().toStdString();
        d->portText = port->text().toStdString();
        Reconnect(d);
    });

    QLabel *status = AddLabel(QString(), 43, 140, box);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);

    auto *binary = new QCheckBox(QStringLiteral("Binary mode (for better performance)"), box);
    binary->setGeometry(8, 120, 300, binary->sizeHint().height());
    binary->setChecked(d->binary);
    QObject::connect(binary, &QCheckBox::toggled, box, [d](bool on) { SetBinaryMode(d, on); });

    AddLabel(QStringLiteral("If disconnected, reconnect every (seconds):"), 20, 272, box);
    QLineEdit *interval = AddEdit(gx::Decimal(d->reconnectInterval), 40, 272, 50, box);
    QObject::connect(interval, &QLineEdit::textEdited, box,
                     [d](const QString &text) { SetReconnectIntervalText(d, text.toStdString()); });

    box->show();
    d->panel = new NetreceivePanel{box, status};
    RefreshNetreceivePanel(d);
}

void HideNetreceivePanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}

void RefreshNetreceivePanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    QLabel *status = d->panel->status;
    const bool connected = d->client->IsConnected();
    status->setText(connected ? QStringLiteral("Connected.") : QStringLiteral("Not connected."));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, connected ? Qt::darkGreen : Qt::red);
    status->setPalette(palette);
    status->adjustSize();
}
