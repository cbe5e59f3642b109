/*
 * Asks which native DLOP should replace the old output module and returns its file name. Run is
 * the entry point: it collects the names with KnownDlops, shows the dialog if there is something
 * to choose and someone to ask, and reads Choice afterwards. An empty string means no replacement,
 * either because none is known or because the user cancelled.
 */
#include "TformDLOP.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/TMessages.h"
#include "engine/TModuleRegistry.h"

TformDLOP::TformDLOP(QWidget *parent, const QStringList &dlops) : QDialog(parent), list_(new QListWidget)
{
    setObjectName("TformDLOP");
    setWindowTitle("DLOP output");
    setModal(true);
    auto *text = new QLabel("The DLOP output module is no longer supported, even though the current desktop depends "
                            "on it. Please select a native DLOP that should be used instead:");
    text->setWordWrap(true);
    auto *group = new QGroupBox("Native DLOPs");
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);
    list_->addItems(dlops);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts like OK, with the clicked row as the choice.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addWidget(buttons);
    resize(420, 300);
}

QString TformDLOP::Choice() const
{
    // Cancelling leaves the result at Rejected, so the row still selected in the list is not taken
    // for an answer.
    if (result() != QDialog::Accepted)
        return QString();
    const QListWidgetItem *item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TformDLOP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (list_->count() == 0) {
        // Queued with a zero timer so that the dialog closes from the event loop, after this show
        // has finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Preselects the first name, so pressing Enter at once gives the same answer as a run without
    // a screen dialog.
    list_->setCurrentRow(0);
    list_->setFocus();
}

QStringList TformDLOP::KnownDlops()
{
    QStringList names;
    for (const TExternal &e : GxRegistry().Entries())
        if (e.Kind == mkDlop)
            names << e.FileName;
    return names;
}

QString TformDLOP::Run(QWidget *parent)
{
    const QStringList dlops = KnownDlops();
    if (dlops.isEmpty())
        return QString();
    // With nobody to answer, a modal dialog would wait forever, so the first name in registry
    // order is used.
    if (!TMessages::Interactive())
        return dlops.first();
    TformDLOP dialog(parent, dlops);
    dialog.exec();
    return dialog.Choice();
}
