#include "TManagerControls.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>

TManagerControls::TManagerControls(QListWidget *list, QSpinBox *fadeBox, QCheckBox *override, QCheckBox *noSwitch)
    : list_(list), fadeBox_(fadeBox), override_(override), noSwitch_(noSwitch)
{
    QObject::connect(list_, &QListWidget::currentRowChanged, &connections_, [this] { takeSelection(); });
    QObject::connect(list_, &QListWidget::itemSelectionChanged, &connections_, [this] { takeSelection(); });
    QObject::connect(fadeBox_, &QSpinBox::valueChanged, &connections_, [this](int ms) {
        if (!showing_ && FadeTimeTaken)
            FadeTimeTaken(ms);
    });
    QObject::connect(override_, &QCheckBox::toggled, &connections_, [this](bool on) {
        if (!showing_ && OverrideTaken)
            OverrideTaken(on);
    });
    QObject::connect(noSwitch_, &QCheckBox::toggled, &connections_, [this](bool on) {
        if (!showing_ && NoSwitchTaken)
            NoSwitchTaken(on);
    });
}

void TManagerControls::showing(const std::function<void()> &fill)
{
    showing_ = true;
    fill();
    showing_ = false;
}

void TManagerControls::takeSelection()
{
    if (showing_ || !SelectionTaken)
        return;
    const int row = list_->currentRow();
    SelectionTaken(row >= 0 && list_->currentItem() && list_->currentItem()->isSelected() ? row : -1);
}

void TManagerControls::ShowNames(const QStringList &names)
{
    showing([&] {
        list_->clear();
        list_->addItems(names);
    });
}

void TManagerControls::ShowSelection(int row)
{
    showing([&] {
        if (row < 0) {
            list_->setCurrentRow(-1);
            list_->clearSelection();
        } else {
            list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    });
}

void TManagerControls::ShowOptions(int fadeTime, bool override, bool noSwitch)
{
    showing([&] {
        fadeBox_->setValue(fadeTime);
        override_->setChecked(override);
        noSwitch_->setChecked(noSwitch);
    });
}
