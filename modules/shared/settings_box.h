// The group box every settings panel sits in: left 4, top 4, 728 by 176 pixels,
// raised, in the button-face colour, captioned "<module> Settings". Only for
// module sources that draw (Qt).
#pragma once

#include <QGroupBox>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace gx {

inline QGroupBox *NewSettingsBox(QWidget *parent, const QString &caption)
{
    auto *box = new QGroupBox(caption, parent);
    box->setGeometry(4, 4, 728, 176);
    box->setBackgroundRole(QPalette::Button);
    box->setAutoFillBackground(true);
    return box;
}

// The panel while it is shown. Guarded: the details window may delete the group
// box with itself before the module's hide runs.
struct SettingsPanel {
    QPointer<QGroupBox> box;
};

// Frees the shown panel, if any, and forgets it.
inline void FreeSettingsPanel(SettingsPanel *&panel)
{
    if (!panel)
        return;
    delete panel->box.data();
    delete panel;
    panel = nullptr;
}

} // namespace gx
