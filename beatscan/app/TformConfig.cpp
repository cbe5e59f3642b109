/*
 * Builds a small modal form with a device list. OK and Cancel end exec with Accepted or Rejected,
 * and the caller then asks SoundCard for the choice.
 */
#include "TformConfig.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TformConfig::TformConfig(const std::vector<std::string> &devices, int current, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle("Configuration");
    setFixedSize(362, 82);
    auto *label = new QLabel("Sound card:", this);
    label->move(8, 8);
    list_ = new QComboBox(this);
    list_->setGeometry(88, 8, 265, 21);
    for (const std::string &d : devices)
        list_->addItem(QString::fromStdString(d));
    // Has to follow the filling of the list, as an index without an item cannot be selected.
    list_->setCurrentIndex(current);
    auto *ok = new QPushButton("OK", this);
    ok->setGeometry(144, 48, 91, 25);
    ok->setDefault(true);
    auto *cancel = new QPushButton("&Cancel", this);
    cancel->setGeometry(256, 48, 91, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Items keep the order of the device vector, so the row is the device index; an empty list gives
// -1.
int TformConfig::SoundCard() const
{
    return list_->currentIndex();
}
