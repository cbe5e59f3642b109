/*
 * Links a list, a spin box and two check boxes to callbacks in both directions. Values set by the
 * program pass through showing, which raises showing_ so that the signals they set off are
 * dropped; without that flag, filling the controls would look like edits by the user. Signals that
 * arrive while it is down go to the matching callback, if one is set.
 */
#include "TManagerControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QListWidget>
#include <QSpinBox>

void TManagerNoteDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base class paints the row first, so the note is drawn over its background and selection.
    QStyledItemDelegate::paint(painter, option, index);
    const QString note = index.data(NoteRole).toString();
    if (note.isEmpty())
        return;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, note);
    painter->restore();
}

TManagerControls::TManagerControls(QListWidget *list, QSpinBox *fadeBox, QCheckBox *override, QCheckBox *noSwitch)
    : list_(list), fadeBox_(fadeBox), override_(override), noSwitch_(noSwitch)
{
    // setItemDelegate does not take ownership; the list as parent deletes the delegate.
    list_->setItemDelegate(new TManagerNoteDelegate(list_));
    // Both signals are needed, as a row can lose its selection and stay current. One click may
    // therefore report the same row twice.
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

// Calls must not nest: the inner one would lower the flag while the outer is still filling.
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

void TManagerControls::ShowNames(const QStringList &names, const QStringList &notes, int marked)
{
    showing([&] {
        list_->clear();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Given the list as parent, the item appends itself and belongs to the list.
            auto *item = new QListWidgetItem(names[i], list_);
            if (i < notes.size())
                item->setData(TManagerNoteDelegate::NoteRole, notes[i]);
        }
    });
    ShowMarked(marked);
}

void TManagerControls::ShowMarked(int row)
{
    // Goes through all rows, so the row marked before loses its bold font and tool tip.
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem *item = list_->item(i);
        QFont font = list_->font();
        font.setBold(i == row);
        item->setFont(font);
        item->setToolTip(i == row ? "The program that is running" : QString());
    }
}

void TManagerControls::ShowSelection(int row)
{
    showing([&] {
        if (row < 0) {
            list_->setCurrentRow(-1);
            list_->clearSelection();
        } else {
            // ClearAndSelect drops the other rows, so exactly this one stays selected.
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
