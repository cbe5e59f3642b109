/*
 * Turns the module registry into menus, twice over: six menus for the menu bar and one Popup that
 * holds the same entries. Add sends each entry by its kind either to addModule, which sorts it
 * into category submenus, or to addFileEntry, which appends it to a flat list. A click looks the
 * entry up again by file name and hands it to choose_, with a flag that tells whether it came from
 * the popup.
 */
#include "TModuleMenus.h"

#include <QAction>
#include <QFont>

#include "engine/TModuleRegistry.h"

// Qt reads a single & as a mnemonic mark, so "R&B" becomes "R&&B" to show as written; plain turns
// it back for comparing.
QString MenuCaption(const QString &text)
{
    QString t = text;
    return t.replace('&', "&&");
}

TModuleMenus::TModuleMenus(QWidget *parent, Choose choose) : parent_(parent), choose_(std::move(choose))
{
    Input = new QMenu("&Input", parent);
    Process = new QMenu("&Process", parent);
    Output = new QMenu("&Output", parent);
    Components = new QMenu("&Components", parent);
    Dlop = new QMenu("&DLOP", parent);
    Lua = new QMenu("L&UA", parent);
    Popup = new QMenu(parent);
    // Under a heading each: input categories, process, output; then the
    // three extension submenus.
    const char *headings[3] = {"Input", "Process", "Output"};
    // Each heading and its separator stay in place as the bounds of a section; addModule inserts
    // between them. The heading is disabled because it is only a label.
    for (int i = 0; i < 3; ++i) {
        heading_[i] = Popup->addAction(headings[i]);
        heading_[i]->setEnabled(false);
        QFont bold = heading_[i]->font();
        bold.setBold(true);
        heading_[i]->setFont(bold);
        sep_[i] = Popup->addSeparator();
    }
    popupComponents_ = Popup->addMenu("Components");
    popupDlop_ = Popup->addMenu("DLOP");
    popupLua_ = Popup->addMenu("LUA");
}

bool TModuleMenus::HasEntries(const QMenu *menu)
{
    return !menu->actions().isEmpty();
}

namespace {
// Actions of `menu` strictly between start and end (null = menu edge).
QList<QAction *> section(QMenu *menu, QAction *start, QAction *end)
{
    const QList<QAction *> all = menu->actions();
    // One past start, so the heading itself is left out.
    qsizetype from = start ? all.indexOf(start) + 1 : 0;
    qsizetype to = end ? all.indexOf(end) : all.size();
    return all.mid(from, to - from);
}

QString plain(const QAction *a)
{
    QString t = a->menu() ? a->menu()->title() : a->text();
    return t.replace("&&", "&");
}
} // namespace

// Finds the submenu or creates it in sorted place. With "Audio" and "Video" present, "Midi" passes
// Audio, stops at Video and goes in before it. If nothing sorts later, it goes before end, or last
// when end is null. The walk may stop early only because the submenus are kept sorted; case
// counts, so "Z" comes before "a".
QMenu *TModuleMenus::CategoryMenu(QMenu *parent, const QString &caption, QAction *start, QAction *end)
{
    QAction *before = end;
    for (QAction *a : section(parent, start, end)) {
        if (!a->menu())
            continue;
        const int c = QString::compare(plain(a), caption, Qt::CaseSensitive);
        if (c == 0)
            return a->menu();
        if (c > 0) {
            before = a;
            break;
        }
    }
    auto *sub = new QMenu(MenuCaption(caption), parent);
    parent->insertMenu(before, sub);
    return sub;
}

// Equal captions are not merged: a second one lands after the first.
QAction *TModuleMenus::InsertSorted(QMenu *menu, const QString &caption, QAction *start, QAction *end)
{
    QAction *before = end;
    for (QAction *a : section(menu, start, end))
        if (QString::compare(plain(a), caption, Qt::CaseSensitive) > 0) {
            before = a;
            break;
        }
    auto *action = new QAction(MenuCaption(caption), menu);
    menu->insertAction(before, action);
    return action;
}

// Adds to what is there without clearing it, so a second call would repeat entries.
void TModuleMenus::Build()
{
    for (const TExternal &e : GxRegistry().Entries())
        Add(e);
}

void TModuleMenus::Add(const TExternal &entry)
{
    switch (entry.Kind) {
    case mkPlugin:
        // A plugin without a kind letter gets no menu item.
        if (!entry.KindLetter.isNull())
            addModule(entry);
        break;
    case mkComponent: addFileEntry(entry, Components, popupComponents_); break;
    case mkLua: addFileEntry(entry, Lua, popupLua_); break;
    case mkDlop: addFileEntry(entry, Dlop, popupDlop_); break;
    default: break; // built-in component ports have no menu entry
    }
    // Refreshed after every entry, so an empty submenu appears with its first one.
    popupComponents_->menuAction()->setVisible(HasEntries(popupComponents_));
    popupDlop_->menuAction()->setVisible(HasEntries(popupDlop_));
    popupLua_->menuAction()->setVisible(HasEntries(popupLua_));
}

void TModuleMenus::addModule(const TExternal &entry)
{
    const QChar k = entry.KindLetter;
    // Any letter other than P or O counts as input, here and in the section index.
    QMenu *main = k == 'P' ? Process : k == 'O' ? Output : Input;
    const int sectionIndex = k == 'P' ? 1 : k == 'O' ? 2 : 0;
    const QString fileName = entry.FileName;
    // Keeps the file name, not the entry, so the click uses what the registry holds by then; if
    // the name is gone, the click does nothing.
    auto chooser = [this, fileName](bool popup) {
        return [this, fileName, popup] {
            if (const TExternal *e = GxRegistry().Find(fileName))
                choose_(*e, popup);
        };
    };
    QMenu *cat = CategoryMenu(main, entry.Category, nullptr, nullptr);
    QObject::connect(InsertSorted(cat, entry.Name, nullptr, nullptr), &QAction::triggered, chooser(false));
    // The bounds keep sections apart: a category name used by both input and output gets a submenu
    // in each.
    QMenu *popCat = CategoryMenu(Popup, entry.Category, heading_[sectionIndex], sep_[sectionIndex]);
    QObject::connect(InsertSorted(popCat, entry.Name, nullptr, nullptr), &QAction::triggered, chooser(true));
}

void TModuleMenus::addFileEntry(const TExternal &entry, QMenu *main, QMenu *popupSub)
{
    // Registry entries can share a name; a click finds the first, as lookups do.
    const QString fileName = entry.FileName;
    // Compared as plain text, since the stored caption has its & doubled.
    bool present = false;
    for (QAction *a : main->actions())
        present = present || plain(a) == fileName;
    if (!present)
        QObject::connect(main->addAction(MenuCaption(fileName)), &QAction::triggered, [this, fileName] {
            if (const TExternal *e = GxRegistry().Find(fileName))
                choose_(*e, false);
        });
    QObject::connect(popupSub->addAction(MenuCaption(fileName)), &QAction::triggered, [this, fileName] {
        if (const TExternal *e = GxRegistry().Find(fileName))
            choose_(*e, true);
    });
}
