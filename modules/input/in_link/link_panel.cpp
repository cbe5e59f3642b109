// Link settings: join the session or not, the beats per bar, and the peers
// seen (refreshed while the panel is shown).
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

#include "link.h"
#include "settings_box.h"

namespace {

QString PeersText(const TDetails *d)
{
    // Without a session the count reads 0, so the text takes the plural form.
    const int n = d->session ? d->session->Peers() : 0;
    return n == 1 ? QStringLiteral("1 other peer in the session") : QStringLiteral("%1 other peers in the session").arg(n);
}

} // namespace

void ShowLinkPanel(TDetails *d, void *parentWindow)
{
    // d->panel tracks a single box, so an earlier one goes before a new one is built.
    HideLinkPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "Link");
    if (!box)
        return;
    auto *enabled = new QCheckBox(QStringLiteral("Join the Link session on the network"), box);
    enabled->setGeometry(8, 20, 300, enabled->sizeHint().height());
    enabled->setChecked(d->enabled);
    // Connected after setChecked, so filling in the box does not call SetEnabled. With box as
    // context, the connection and its raw d end when the box is destroyed.
    QObject::connect(enabled, &QCheckBox::toggled, box, [d](bool on) { d->SetEnabled(on); });

    gx::panel::AddLabel(box, "Beats per bar (quantum):", 8, 50);
    QSpinBox *quantum = gx::panel::AddSpin(box, 8, 70, 80, 1, 16, 1, d->quantum);
    QObject::connect(quantum, &QSpinBox::valueChanged, box, [d](int value) { d->quantum = value; });

    QLabel *peers = gx::panel::AddLabel(box, PeersText(d), 8, 110);
    peers->setMinimumWidth(300);
    auto *refresh = new QTimer(box);
    // Polled from the panel's own timer, because the count changes on a Link thread, where widgets
    // must not be touched. The timer belongs to box and stops with it.
    QObject::connect(refresh, &QTimer::timeout, peers, [d, peers] { peers->setText(PeersText(d)); });
    refresh->start(250);

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideLinkPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
