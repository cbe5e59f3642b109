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
#include "settings_box.h"

struct NetsendPanel : gx::panel::TSettingsBox {
    // Turns null by itself when Qt destroys the label, for instance together with the parent
    // window.
    QPointer<QLabel> status;
};

void ShowNetsendPanel(TDetails *d, void *parentWindow)
{
    // Frees a panel that is still shown, since d->panel can hold just one.
    HideNetsendPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Network Server");
    if (!box)
        return;

    gx::panel::AddLabel(box, QStringLiteral("Server port:"), 8, 20);
    QLineEdit *port = gx::panel::AddEdit(box, d->portText, 8, 40, 120);

    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, port->height());

    QLabel *status = gx::panel::AddLabel(box, QString(), 140, 20);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);

    auto *binary = new QCheckBox(QStringLiteral("Binary mode (for better performance)"), box);
    binary->setGeometry(8, 70, 300, binary->sizeHint().height());
    binary->setChecked(d->binary);
    // Takes effect at once, without "Update". Passing box as context ends the connection with the
    // box, but d must outlive it.
    QObject::connect(binary, &QCheckBox::toggled, box, [d](bool on) { d->binary = on; });

    gx::panel::AddLabel(box, QStringLiteral("Listen on address (empty: every interface):"), 272, 20);
    QLineEdit *address = gx::panel::AddEdit(box, d->bindAddress, 272, 40, 120);

    // Port and address reach the settings on this click alone, so edits not confirmed with
    // "Update" are lost when the panel closes. RestartServer also refreshes the status label.
    QObject::connect(update, &QPushButton::clicked, box, [d, port, address] {
        d->portText = port->text().toStdString();
        d->bindAddress = address->text().trimmed().toStdString();
        RestartServer(d);
    });

    box->show();
    // Must be set before the refresh, which returns at once while d->panel is null.
    d->panel = new NetsendPanel{box, status};
    RefreshNetsendPanel(d);
}

void HideNetsendPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshNetsendPanel(TDetails *d)
{
    // RestartServer calls this whether or not the panel is shown, so both a missing panel and a
    // label already destroyed must be accepted.
    if (!d->panel || !d->panel->status)
        return;
    QLabel *status = d->panel->status;
    const bool listening = d->server->IsListening();
    status->setText(listening ? QStringLiteral("Listening.") : QStringLiteral("Not listening."));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, listening ? Qt::darkGreen : Qt::red);
    status->setPalette(palette);
    // The label was created with empty text, so it has to grow to fit the new one.
    status->adjustSize();
}
