// The parts every settings panel is made of: the group box at 4,4 of 728 by 176
// in the button-face colour, captioned "<module> Settings", and labelled spin
// boxes. Only panel sources (Qt) include this.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <string>

namespace gx::panel {

// The group box of a shown panel. Guarded: the details window may delete the
// box together with itself before the module's hide runs.
struct TSettingsBox {
    QPointer<QGroupBox> box;
};

// A new settings group box with its caption in parent.
inline QGroupBox *NewCaptionedBox(QWidget *parent, const QString &caption)
{
    auto *box = new QGroupBox(caption, parent);
    box->setGeometry(4, 4, 728, 176);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Button);
    return box;
}

// A new settings group box in parentWindow (a QWidget*); null without a window.
inline QGroupBox *NewSettingsBox(void *parentWindow, const char *moduleName)
{
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return nullptr;
    return NewCaptionedBox(parent, QString::fromUtf8(moduleName) + QStringLiteral(" Settings"));
}

inline QLabel *AddLabel(QWidget *box, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, box);
    label->move(left, top);
    label->adjustSize();
    return label;
}

inline QLabel *AddLabel(QWidget *box, const char *text, int left, int top)
{
    return AddLabel(box, QString::fromUtf8(text), left, top);
}

// A line edit showing text, width pixels wide.
inline QLineEdit *AddEdit(QWidget *box, const std::string &text, int left, int top, int width)
{
    auto *edit = new QLineEdit(QString::fromStdString(text), box);
    edit->setGeometry(left, top, width, edit->sizeHint().height());
    return edit;
}

// A spin box showing value; connect its valueChanged after this, so that
// showing the panel writes nothing.
inline QSpinBox *AddSpin(QGroupBox *box, int left, int top, int width, int minimum, int maximum, int step,
                         int value)
{
    auto *spin = new QSpinBox(box);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    spin->setGeometry(left, top, width, spin->sizeHint().height());
    return spin;
}

// Frees the panel's box (if the window has not already) and the holder, which
// is a TSettingsBox or a panel's own holder derived from it.
template <typename TPanel>
void FreeSettingsBox(TPanel *&panel)
{
    if (!panel)
        return;
    delete panel->box.data();
    delete panel;
    panel = nullptr;
}

} // namespace gx::panel

namespace gx {

// The same parts under the names the Chart and Conversion panels use (they
// declare the holder ahead in their plain headers).
struct SettingsPanel : panel::TSettingsBox {};

inline QGroupBox *NewSettingsBox(QWidget *parent, const QString &caption)
{
    return panel::NewCaptionedBox(parent, caption);
}

inline void FreeSettingsPanel(SettingsPanel *&p)
{
    panel::FreeSettingsBox(p);
}

} // namespace gx
