/*
 * Shows olad's universes in a list, with a note below it for progress, result or error. Refresh
 * puts up a waiting note and asks; the answer comes through the Fetched signal, whose handler
 * fills both. The signal is connected before the constructor's own Refresh, so the first answer is
 * not missed.
 */
#include "TDmxPage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "TOlaUniverses.h"

TDmxPage::TDmxPage(QWidget *parent) : QWidget(parent), ola_(new TOlaUniverses(this))
{
    setObjectName("dmxPage");
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel("OLA universes and their patched ports:"));
    list_ = new QListWidget;
    list_->setMinimumHeight(120);
    v->addWidget(list_);
    note_ = new QLabel;
    note_->setWordWrap(true);
    v->addWidget(note_);
    auto *refresh = new QPushButton("&Refresh");
    v->addWidget(refresh, 0, Qt::AlignLeft);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(ola_, &TOlaUniverses::Fetched, this, [this](const QStringList &lines, const QString &error) {
        // Cleared on an error too, so old universes do not stand beside a message that olad could
        // not be read.
        list_->clear();
        list_->addItems(lines);
        if (!error.isEmpty())
            note_->setText(error);
        else if (lines.isEmpty())
            note_->setText("olad has no universe yet: patch an output port (ola_patch, or OLA's web page; see README).");
        else
            note_->setText(QString("%1 universe(s) from olad on port %2.").arg(lines.size()).arg(BridgeOlaPort()));
    });
    Refresh();
}

void TDmxPage::Refresh()
{
    // Set before the request, so this text cannot overwrite the note of an answer.
    note_->setText(QString("Asking olad on port %1 ...").arg(BridgeOlaPort()));
    ola_->Fetch(BridgeOlaPort());
}
