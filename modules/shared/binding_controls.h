// The key binding part of the control inputs' settings panels: "Shift +",
// "Ctrl +", "Key:" with a TKeyEdit, and "+ Scroll Lock enabled".
#pragma once

#include <QCheckBox>
#include <QPointer>

#include <functional>

#include "key_binding.h"
#include "key_edit.h"

class QGroupBox;

class TBindingControls {
public:
    // Builds the controls in box with their left edge at left. edited runs when
    // the key edit changes or a modifier box is clicked; Read() gives the binding.
    TBindingControls(QGroupBox *box, int left, std::function<void()> edited);

    // Shows a binding without raising edited.
    void Show(const TKeyBinding &b);
    TKeyBinding Read() const;

    QCheckBox *Shift() const { return shift_; }
    QCheckBox *Ctrl() const { return ctrl_; }
    QCheckBox *ScrollLock() const { return scroll_; }
    TKeyEdit *KeyEdit() const { return keyEdit_; }

private:
    QPointer<QCheckBox> shift_;
    QPointer<QCheckBox> ctrl_;
    QPointer<QCheckBox> scroll_;
    QPointer<TKeyEdit> keyEdit_;
};

// The settings group box every control input uses: "<name> Trigger Settings".
QGroupBox *NewTriggerGroup(QWidget *parent, const char *moduleName);
