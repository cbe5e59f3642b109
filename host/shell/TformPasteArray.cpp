/*
 * Collects a copy count and a pixel distance, and lets the button that closes the dialog carry the
 * direction. Either paste button stores its direction and accepts, while Cancel rejects and leaves
 * the direction as it was. The getters read the spin boxes directly, so the values can still be
 * read after the dialog closes, for as long as the object lives.
 */
#include "TformPasteArray.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TformPasteArray::TformPasteArray(QWidget *parent) : QDialog(parent)
{
    setObjectName("TformPasteArray");
    setWindowTitle("Paste Array");
    // Created without a parent; the layout installed on the dialog below adopts the widgets, which
    // then go with it.
    count_ = new QSpinBox;
    count_->setObjectName("Count");
    count_->setRange(1, 64);
    count_->setValue(8);
    distance_ = new QSpinBox;
    distance_->setObjectName("Distance");
    distance_->setRange(0, 1000);
    distance_->setValue(0);
    distance_->setSuffix(" pixels");

    auto *form = new QFormLayout;
    auto *countLabel = new QLabel("&Count:");
    countLabel->setBuddy(count_);
    auto *distanceLabel = new QLabel("&Distance:");
    distanceLabel->setBuddy(distance_);
    form->addRow(countLabel, count_);
    form->addRow(distanceLabel, distance_);

    auto *horizontal = new QPushButton("Paste &Horizontal");
    horizontal->setObjectName("PasteHorizontal");
    horizontal->setDefault(true);
    auto *vertical = new QPushButton("Paste &Vertical");
    vertical->setObjectName("PasteVertical");
    auto *cancel = new QPushButton("&Cancel");
    connect(horizontal, &QPushButton::clicked, this, [this] {
        // Set before accept(), so whoever reacts to the dialog closing already reads the new
        // direction.
        horizontal_ = true;
        accept();
    });
    connect(vertical, &QPushButton::clicked, this, [this] {
        horizontal_ = false;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(horizontal);
    buttons->addWidget(vertical);
    buttons->addWidget(cancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
}

int TformPasteArray::Count() const
{
    return count_->value();
}

int TformPasteArray::Distance() const
{
    return distance_->value();
}
