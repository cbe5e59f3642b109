/*
 * Searches the desktop's modules and the module registry anew at each change of the text and lists
 * the results in one ranked list. refill keeps matches_ and the list widget in step, index for
 * index, so that choose can turn the current row into a match. The dialog itself neither selects
 * nor places anything; it leaves the match in chosen_ and accepts.
 */
#include "TformFindModule.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"

TformFindModule::TformFindModule(QWidget *parent, const TDesktopView &desktop) : QDialog(parent), desktop_(desktop)
{
    setWindowTitle("Find Module");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Type part of a module's title, name, category or library:", this));
    field_ = new QLineEdit(this);
    field_->setObjectName("findField");
    layout->addWidget(field_);
    list_ = new QListWidget(this);
    list_->setObjectName("findList");
    layout->addWidget(list_);
    layout->addWidget(new QLabel("Enter: select the module on the desktop, or place a new one at the cursor.", this));
    resize(420, 360);
    connect(field_, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { choose(); });
    refill();
}

std::vector<TformFindModule::TMatch> TformFindModule::Matches(const TDesktopView &desktop, const QString &text)
{
    // An empty or blank text is contained in every title and name, so the dialog opens with the
    // full list.
    const QString want = text.trimmed();
    std::vector<TMatch> exact, found, kinds;
    for (TModule *m : desktop.Modules()) {
        if (m->Hidden() && !desktop.ShowHiddenModules())
            continue;
        if (!m->Title().contains(want, Qt::CaseInsensitive))
            continue;
        // May be null for a file the registry does not know; the line then shows the title alone.
        const TExternal *kind = GxRegistry().Find(m->FileName());
        TMatch match{m, nullptr, "On the desktop: " + m->Title() + (kind ? " \u2014 " + kind->ReadableKind() : QString())};
        (m->Title().compare(want, Qt::CaseInsensitive) == 0 ? exact : found).push_back(match);
    }
    for (const TExternal &e : GxRegistry().Entries()) {
        if (e.Name.isEmpty())
            continue;
        if (!e.Name.contains(want, Qt::CaseInsensitive) && !e.Category.contains(want, Qt::CaseInsensitive)
            && !e.FileName.contains(want, Qt::CaseInsensitive))
            continue;
        // Keeps the address of the registry's entry, not a copy, so a match is good only while
        // that entry stays in place.
        kinds.push_back({nullptr, &e, "New: " + e.ReadableKind()});
    }
    // Typing "par" thus lists a module titled "PAR" first, then "Par left", then the kinds that
    // can be placed.
    exact.insert(exact.end(), found.begin(), found.end());
    exact.insert(exact.end(), kinds.begin(), kinds.end());
    return exact;
}

void TformFindModule::refill()
{
    matches_ = Matches(desktop_, field_->text());
    list_->clear();
    for (const TMatch &m : matches_) {
        auto *item = new QListWidgetItem(m.text, list_);
        // Exactly one of module and entry is set in a match, so a null module means the entry is
        // there.
        const QString file = m.module ? m.module->FileName() : m.entry->FileName;
        item->setToolTip("Library file: " + file);
    }
    // With the best match already current, Enter works without touching the list.
    if (!matches_.empty())
        list_->setCurrentRow(0);
}

void TformFindModule::choose()
{
    const int row = list_->currentRow();
    // With no matches the current row is -1, and Enter leaves the dialog open.
    if (row < 0 || row >= static_cast<int>(matches_.size()))
        return;
    chosen_ = matches_[static_cast<size_t>(row)];
    accept();
}

void TformFindModule::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // The arrows walk the list while typing goes on in the field.
        const int step = e->key() == Qt::Key_Down ? 1 : -1;
        // The inner max keeps the upper bound from falling to -1 on an empty list, as std::clamp
        // needs low <= high. At either end the row stays put instead of wrapping.
        const int row = std::clamp(list_->currentRow() + step, 0, std::max(0, list_->count() - 1));
        list_->setCurrentRow(row);
        return;
    }
    default:
        QDialog::keyPressEvent(e);
    }
}
