#include "TformDetails.h"

#include <QCloseEvent>

#include "engine/TBitmaps.h"
#include "engine/TModule.h"

TformDetails::TformDetails(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Details");
    setFixedSize(738, 185);
    client_ = new QWidget(this);
    client_->setGeometry(0, 0, 738, 185);
    pin_ = new QToolButton(this);
    pin_->setGeometry(738 - 21, 0, 21, 21);
    pin_->setIcon(GxBitmap("pinup"));
    pin_->setAutoRaise(true);
    connect(pin_, &QToolButton::clicked, this, [this] {
        SetPinned(!pinned_);
        pin_->raise();
    });
}

TformDetails::~TformDetails()
{
    Release();
}

void TformDetails::ShowModule(TModule *module)
{
    Release();
    module_ = module;
    module->Ops().show(module->Record(), static_cast<QWidget *>(client_));
    pin_->raise();
}

void TformDetails::Release()
{
    if (!module_)
        return;
    TModule *m = module_;
    module_ = nullptr;
    m->Ops().hide(m->Record());
}

void TformDetails::SetPinned(bool on)
{
    pinned_ = on;
    pin_->setIcon(GxBitmap(on ? "pindown" : "pinup"));
}

void TformDetails::closeEvent(QCloseEvent *e)
{
    e->accept();
    emit Closed(this);
}
