// NetworkServer settings panel: the port (and the optional listening address),
// "Update" to listen again, the listening status and the binary mode.
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include "netsend.h"

struct NetsendPanel {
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

void ShowNetsendPanel(TDetails *d, void *parentWindow)
{
    HideNetsendPanel(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    auto *box = new QGroupBox(QStringLiteral("Network Server Settings"), parent);
    box->setGeometry(4, 4, 728, 176);

    AddLabel(QStringLiteral("Server port:"), 20, 8, box);
    QLineEdit *port = AddEdit(d->portText, 40, 8, 120, box);

    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, port->height());

    QLabel *status = AddLabel(QString(), 20, 140, box);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);

    auto *binary = new QCheckBox(QStringLiteral("Binary mode (for better performance)"), box);
    binary->setGeometry(8, 70, 300, binary->sizeHint().height());
    binary->setChecked(d->binary);
    QObject::connect(binary, &QCheckBox::toggled, box, [d](bool on) { d->binary = on; });

    AddLabel(QStringLiteral("Listen on address (empty: every interface):"), 20, 272, box);
    QLineEdit *address = AddEdit(d->bindAddress, 40, 272, 120, box);

    QObject::connect(update, &QPushButton::clicked, box, [d, port, address] {
        d->portText = port->text().toStdString();
        d->bindAddress = address->text().trimmed().toStdString();
        RestartServer(d);
    });

    box->show();
    d->panel = new NetsendPanel{box, status};
    RefreshNetsendPanel(d);
}

void HideNetsendPanel(TDetails *d)
{
    if (!d->panel)
        return;
    delete d->panel->box.data();
    delete d->panel;
    d->panel = nullptr;
}

void RefreshNetsendPanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    QLabel *status = d->panel->status;
    const bool listening = d->server->IsListening();
    status->setText(listening ? QStringLiteral("Listening.") : QStringLiteral("Not listening."));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, listening ? Qt::darkGreen : Qt::red);
    status->setPalette(palette);
    status->adjustSize();
}
