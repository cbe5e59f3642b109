/*
 * Asks for one scene's advance time in a modal dialog. Edit loads the value into the spin box and
 * writes it back only after OK.
 */
#include "TformSceneProperties.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TformSceneProperties::TformSceneProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName("TformSceneProperties");
    setWindowTitle("Scene Properties");
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox("Scene properties", this);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(new QLabel("Automatic scene advance after (ms):", group));
    advance_ = new QSpinBox(group);
    advance_->setRange(-1, 10000);
    // Reaches the line edit inside the spin box; five characters are just enough for the largest
    // value, 10000.
    advance_->findChild<QLineEdit *>()->setMaxLength(5);
    inner->addWidget(advance_);
    inner->addWidget(new QLabel("(-1 for no advancing; 0 for immediate advancing)", group));
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TformSceneProperties::Edit(QWidget *parent, int32_t &advanceAfter)
{
    TformSceneProperties dialog(parent);
    // The spin box clamps to its range: 20000 appears as 10000, and OK then stores 10000.
    dialog.advance_->setValue(advanceAfter);
    // Cancel or closing the dialog leaves the caller's value untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    advanceAfter = dialog.advance_->value();
    return true;
}
