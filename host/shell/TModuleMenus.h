// The Input, Process and Output menus with their sorted category submenus, the
// Components, DLOP and LUA menus, and the desktop's pop-up menu, built from the
// registry of module files.
#pragma once

#include <QMenu>
#include <QString>

#include <functional>

struct TExternal;

class TModuleMenus {
public:
    // Chosen from the main menu (fromPopup false) or the pop-up menu (true).
    using Choose = std::function<void(const TExternal &entry, bool fromPopup)>;

    TModuleMenus(QWidget *parent, Choose choose);

    QMenu *Input;
    QMenu *Process;
    QMenu *Output;
    QMenu *Components;
    QMenu *Dlop;
    QMenu *Lua;
    QMenu *Popup;

    // Adds every registry entry in registry order.
    void Build();
    void Add(const TExternal &entry);
    // Whether a top menu has entries (hidden menus stay hidden while empty).
    static bool HasEntries(const QMenu *menu);

    // Inserts a category submenu or an item at its sorted place (ordinal,
    // case-sensitive) among `among`, before `before` when nothing compares greater.
    static QMenu *CategoryMenu(QMenu *parent, const QString &caption, QAction *sectionStart, QAction *sectionEnd);
    static QAction *InsertSorted(QMenu *menu, const QString &caption, QAction *sectionStart, QAction *sectionEnd);

private:
    void addModule(const TExternal &entry);
    void addFileEntry(const TExternal &entry, QMenu *main, QMenu *popupSub);

    QWidget *parent_;
    Choose choose_;
    QAction *sep_[3] = {};
    // The headings of the pop-up menu's three groups: "Input", "Process",
    // "Output" (category names such as "Hardware" occur in more than one).
    QAction *heading_[3] = {};
    QMenu *popupComponents_;
    QMenu *popupDlop_;
    QMenu *popupLua_;
};

// A menu caption shows '&' literally.
QString MenuCaption(const QString &text);
