#include "TformDetails.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "desktop/Bitmaps.h"
#include "desktop/TModule.h"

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
    });    // The module's panel is its own; what the user did in it shows only in the
    // settings text, looked at after each click, key or wheel turn here.
    qApp->installEventFilter(this);
}

bool TformDetails::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    const bool here = module_ && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this;
    const bool starts = t == QEvent::MouseButtonPress || t == QEvent::Wheel
                        || (t == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat());
    if (here && starts && !checkQueued_) {
        // What changed before the user touched this window (the module's own
        // panel, a scene) is no edit of it: an undo goes back only this far.
        seenSettings_ = module_->SaveSettings();
    }
    if ((t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease || t == QEvent::Wheel) && here && !checkQueued_) {
        checkQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            checkQueued_ = false;
            checkSettings();
        });
    }
    return false;
}

void TformDetails::checkSettings()
{
    if (!module_)
        return;
    std::string now = module_->SaveSettings();
    if (now == seenSettings_)
        return;
    const QString before = QString::fromStdString(seenSettings_);
    seenSettings_ = std::move(now);
    module_->Ports().FollowRecord();
    emit SettingsEdited(module_, before);
}

TformDetails::~TformDetails()
{
    Release();
}

void TformDetails::ShowModule(TModule *module)
{
    Release();
    module_ = module;
    seenSettings_ = module->SaveSettings();
    module->Ops().show(module->Record(), static_cast<QWidget *>(client_));
    pin_->raise();
}

void TformDetails::Refresh()
{
    if (!module_)
        return;
    TModule *m = module_;
    seenSettings_ = m->SaveSettings();
    ShowModule(m);
}

void TformDetails::Release()
{
    if (!module_)
        return;
    checkSettings(); // an edit the last event did not show yet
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
