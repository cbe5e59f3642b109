// OSC In settings panel: the UDP port, and per output its address pattern
// with a button that learns the next address arriving.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "gx_module_support.h"
#include "osc_in.h"
#include "settings_box.h"

// The QPointers turn null when Qt destroys the widgets, for instance along with the parent window,
// so a refresh can test them before use.
struct OscInPanel : gx::panel::TSettingsBox {
    QPointer<QLabel> status;
    QPointer<QLineEdit> patterns[gxosc::kPorts];
};

void ShowOscInPanel(TDetails *d, void *parentWindow)
{
    HideOscInPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "OSC In");
    if (!box)
        return;
    auto *panel = new OscInPanel{{box}, {}, {}};
    gx::panel::AddLabel(box, QStringLiteral("UDP port:"), 8, 20);
    QLineEdit *port = gx::panel::AddEdit(box, d->portText, 70, 16, 60);
    port->setObjectName(QStringLiteral("port"));
    panel->status = gx::panel::AddLabel(box, QString(), 230, 20);

    for (int k = 0; k < gxosc::kPorts; ++k) {
        // Fills four columns of four, top to bottom: k = 5 gives column 1, row 1, so left = 188
        // and top = 76.
        const int left = 8 + (k / 4) * 180, top = 46 + (k % 4) * 30;
        auto *learn = new QPushButton(QString::number(k + 1), box);
        learn->setObjectName(QStringLiteral("learn%1").arg(k + 1));
        learn->setToolTip(QStringLiteral("Learn"));
        learn->setGeometry(left, top, 28, 22);
        QObject::connect(learn, &QPushButton::clicked, box, [d, k] {
            // Outputs are 1-based here, as 0 means nobody is learning. A second click on the same
            // button cancels; a click on another moves the learning there.
            d->learning = d->learning == k + 1 ? 0 : k + 1;
            RefreshOscInPanel(d);
        });
        panel->patterns[k] = gx::panel::AddEdit(box, std::string(), left + 32, top, 140);
    }
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setObjectName(QStringLiteral("update"));
    update->setGeometry(140, 16, 80, 22);
    QObject::connect(update, &QPushButton::clicked, box, [d, port, panel] {
        std::string text = port->text().toStdString();
        // Builds the same text as the saved settings. A vanished field still adds its "|", or the
        // later patterns would slip to the wrong outputs.
        for (auto &p : panel->patterns)
            text += "|" + (p ? p->text().toStdString() : std::string());
        ApplySettingsText(d, text);
    });
    box->show();
    // Must be set before the refresh, which returns at once without a panel and would leave the
    // fields blank.
    d->panel = panel;
    RefreshOscInPanel(d);
}

void HideOscInPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshOscInPanel(TDetails *d)
{
    // Listening and learning call this whether or not the panel is open, so having none is a
    // normal case.
    if (!d->panel || !d->panel->status)
        return;
    d->panel->status->setText(d->listeningPort ? QStringLiteral("Listening on UDP port %1.").arg(d->listeningPort)
                                               : QStringLiteral("Not listening."));
    d->panel->status->adjustSize();
    // Guards the patterns shared with liblo's thread. The mutex is not recursive, so callers must
    // have released it, as ApplySettingsText does by closing its block first.
    std::lock_guard<std::mutex> lock(d->patternMutex);
    for (int k = 0; k < gxosc::kPorts; ++k) {
        if (!d->panel->patterns[k])
            continue;
        const gxosc::TPattern &p = d->patterns[k];
        // The suffix is put back on because the field's text is parsed again on Update; without it
        // a wide pattern would fall back to 0..127.
        d->panel->patterns[k]->setText(d->learning == k + 1
                                           ? QStringLiteral("send an address...")
                                           : QString::fromStdString(p.address + (p.wideInts && !p.address.empty() ? " int5119" : "")));
    }
}
