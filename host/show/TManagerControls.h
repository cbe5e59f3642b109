// The list, the fade time box and the two check boxes of a manager window
// (programs, scenes), kept in step with the lists the window shows: Show...
// fills them without reporting back; the user's edits come out through the
// ...Taken callbacks.
#pragma once

#include <QObject>
#include <QStyledItemDelegate>
#include <QStringList>

#include <functional>

class QCheckBox;
class QListWidget;
class QSpinBox;

// Paints a row's note (NoteRole) right-aligned beside its name, so the name
// stays the item's text.
class TManagerNoteDelegate : public QStyledItemDelegate {
public:
    static constexpr int NoteRole = Qt::UserRole + 1;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TManagerControls {
public:
    TManagerControls(QListWidget *list, QSpinBox *fadeBox, QCheckBox *override, QCheckBox *noSwitch);

    // notes: a short text shown at the right of each row (a scene's fade
    // time); marked: the row shown in bold (the running program), -1 none.
    void ShowNames(const QStringList &names, const QStringList &notes = {}, int marked = -1);
    void ShowMarked(int row);
    // Selects the row alone, or nothing for -1.
    void ShowSelection(int row);
    void ShowOptions(int fadeTime, bool override, bool noSwitch);

    // The current row while it is selected, else -1.
    std::function<void(int row)> SelectionTaken;
    std::function<void(int ms)> FadeTimeTaken;
    std::function<void(bool on)> OverrideTaken;
    std::function<void(bool on)> NoSwitchTaken;

private:
    void showing(const std::function<void()> &fill);
    void takeSelection();

    QListWidget *list_;
    QSpinBox *fadeBox_;
    QCheckBox *override_;
    QCheckBox *noSwitch_;
    bool showing_ = false;
    QObject connections_; // ends them with this object, before the widgets go
};
