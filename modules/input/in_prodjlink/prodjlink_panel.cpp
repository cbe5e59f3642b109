// ProDJLink settings: which player to follow, and which one that is now.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "prodjlink.h"
#include "settings_box.h"

namespace {

QString FollowedText(const TDetails *d)
{
    return d->followed ? QStringLiteral("Following player %1.").arg(d->followed)
                       : QStringLiteral("No player is sending beats.");
}

} // namespace

void ShowProDJLinkPanel(TDetails *d, void *parentWindow)
{
    // Showing again first removes the earlier box, so d->panel refers to one box at a time.
    HideProDJLinkPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "ProDJLink");
    if (!box)
        return;
    gx::panel::AddLabel(box, "Follow:", 8, 20);
    auto *follow = new QComboBox(box);
    follow->addItem(QStringLiteral("master"));
    for (int k = 1; k <= 4; ++k)
        follow->addItem(QStringLiteral("Player %1").arg(k));
    // The items follow the values of choice, 0 for master and 1..4 for the players, so the index
    // is stored unchanged. Setting it before connecting keeps this call from writing choice back.
    follow->setCurrentIndex(d->choice);
    follow->setGeometry(8, 40, 160, follow->sizeHint().height());
    QObject::connect(follow, &QComboBox::currentIndexChanged, box, [d](int index) { d->choice = index; });

    QLabel *state = gx::panel::AddLabel(box, FollowedText(d), 8, 80);
    state->setMinimumWidth(300);
    auto *refresh = new QTimer(box);
    QObject::connect(refresh, &QTimer::timeout, state, [d, state] { state->setText(FollowedText(d)); });
    // Step only stores d->followed; reading it here four times a second keeps widget calls out of
    // the pass. The timer is a child of box and ends with it.
    refresh->start(250);

    box->show();
    d->panel = new gx::panel::TSettingsBox{box};
}

void HideProDJLinkPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}
