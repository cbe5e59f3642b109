// OS2L settings: the TCP port (taken over by "Update"), where the server
// listens, whether it is announced, and the buttons heard so far.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "gx_common.h"
#include "gx_module_support.h"
#include "os2l.h"
#include "settings_box.h"

namespace {

// Built afresh on each call, because the server, the advertisement and the heard names can all
// change while the panel is open. A missing server and one that failed to open its port share the
// "Not listening" branch; only the latter has a reason to show.
QString StateText(const TDetails *d)
{
    QString text;
    if (d->server && d->server->Listening())
        text = QStringLiteral("Listening on TCP port %1, %2 connected.").arg(d->server->Port()).arg(d->server->Clients());
    else
        text = QStringLiteral("Not listening: %1").arg(QString::fromStdString(d->server ? d->server->Problem() : ""));
    // An empty string is the success value here, so a missing advertisement needs a text of its
    // own, or it would read as announced.
    const std::string problem = d->advertisement ? d->advertisement->Problem() : "turned off";
    text += problem.empty() ? QStringLiteral("\nAnnounced on the network as an OS2L service.")
                            : QStringLiteral("\nNot announced on the network (%1).").arg(QString::fromStdString(problem));
    QStringList names;
    for (const std::string &name : d->cells.ButtonNames())
        if (!name.empty())
            names << QString::fromStdString(name);
    text += QStringLiteral("\nButtons: %1").arg(names.isEmpty() ? QStringLiteral("none heard yet") : names.join(", "));
    return text;
}

} // namespace

void ShowOs2lPanel(TDetails *d, void *parentWindow)
{
    // Any earlier box is released first, since d->panel holds a single pointer and is overwritten
    // at the end.
    HideOs2lPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "OS2L");
    if (!box)
        return;
    gx::panel::AddLabel(box, "TCP port (0 = any free port):", 8, 20);
    QLineEdit *port = gx::panel::AddEdit(box, gx::Decimal(d->port), 8, 40, 120);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(140, 40, 120, port->height());
    QLabel *state = gx::panel::AddLabel(box, StateText(d), 8, 76);
    state->setMinimumWidth(700);
    // With box as the context object, Qt drops the connection when the box is destroyed, so port
    // and state are not used after it. d is a plain pointer and has to outlive the box.
    QObject::connect(update, &QPushButton::clicked, box, [d, port, state] {
        int32_t value = 0;
        const std::string text = port->text().toStdString();
        // Bad text leaves the running server as it is: "70000" is reported and Listen is not
        // reached, while 0 passes and asks for a free port.
        if (!ParseDecimal(text, value) || value < 0 || value > 65535) {
            ReportConversionError(text);
            return;
        }
        d->Listen(value);
        state->setText(StateText(d));
    });
    auto *refresh = new QTimer(box);
    // Polled because connections and button names change without any signal to the panel. The
    // timer is a child of box and ends with it.
    QObject::connect(refresh, &QTimer::timeout, state, [d, state] {
        state->setText(StateText(d));
        state->adjustSize();
    });
    refresh->start(250);
    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideOs2lPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
