/*
 * Builds the controls that edit one key binding and copies a TKeyBinding into and out of them. A
 * click on a box or a change in the key edit runs the edited callback, after which Read() gives
 * the binding as the controls stand. Modifiers held in the key edit are mirrored in the two boxes
 * without a callback.
 */
#include "binding_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

#include "key_edit.h"

namespace {

QCheckBox *NewCheckBox(QGroupBox *box, const char *caption, int left, int top, int width)
{
    auto *c = new QCheckBox(QString::fromLatin1(caption), box);
    // Never narrower than its caption in this system's font.
    c->setGeometry(left, top, std::max(width, c->sizeHint().width()), c->sizeHint().height());
    return c;
}

} // namespace

QGroupBox *NewTriggerGroup(QWidget *parent, const char *moduleName)
{
    auto *box = new QGroupBox(QString::fromLatin1(moduleName) + QStringLiteral(" Trigger Settings"), parent);
    box->setGeometry(4, 4, 728, 176);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Button);
    return box;
}

TBindingControls::TBindingControls(QGroupBox *box, int left, std::function<void()> edited)
{
    shift_ = NewCheckBox(box, "Shift +", left, 20, 60);
    ctrl_ = NewCheckBox(box, "Ctrl +", left, 40, 60);
    auto *label = new QLabel(QStringLiteral("Key:"), box);
    label->move(left + 60, 20);
    label->adjustSize();
    keyEdit_ = new TKeyEdit(box);
    keyEdit_->setGeometry(left + 60, 40, 100, keyEdit_->sizeHint().height());
    scroll_ = NewCheckBox(box, "+ Scroll Lock enabled", left + 170, 40, 130);
    scroll_->setLayoutDirection(Qt::RightToLeft); // caption left of the box

    // clicked is not emitted by setChecked(), so filling the boxes from code does not count as an
    // edit. With box as context, the connections end when it is deleted.
    for (QCheckBox *c : {shift_.data(), ctrl_.data(), scroll_.data()})
        QObject::connect(c, &QCheckBox::clicked, box, [edited] { edited(); });
    keyEdit_->OnChange = [edited](TKeyEdit *) { edited(); };
    // The boxes follow the held modifiers; the binding changes with the next key.
    keyEdit_->OnShiftControl = [this](TKeyEdit *, bool shift, bool control) {
        // Keeps toggled() listeners quiet while the boxes mirror the keyboard. The lambda holds
        // this, so the object must stay at its address while the key edit can call it.
        const QSignalBlocker a(shift_), b(ctrl_);
        shift_->setChecked(shift);
        ctrl_->setChecked(control);
    };
}

void TBindingControls::Show(const TKeyBinding &b)
{
    const QSignalBlocker a(shift_), c(ctrl_), s(scroll_);
    shift_->setChecked(b.shift);
    ctrl_->setChecked(b.ctrl);
    scroll_->setChecked(b.scrollLock);
    keyEdit_->SetKey(b.key);
}

TKeyBinding TBindingControls::Read() const
{
    TKeyBinding b;
    b.key = keyEdit_->Key();
    b.shift = shift_->isChecked();
    b.ctrl = ctrl_->isChecked();
    b.scrollLock = scroll_->isChecked();
    return b;
}
