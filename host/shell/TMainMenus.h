// TMainMenus: the main window's menus: File, Edit, View, Layer, the module
// menus, Tools, Help, the hidden Scene Manager menu (keys only), and the
// module context menu. Each item runs its command group's command through the
// window's RunCommand, so an error shows in the status bar.
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class TModule;
class TformGlimmerax;

class TMainMenus {
public:
    explicit TMainMenus(TformGlimmerax &window) : w_(window) {}

    // Builds every menu on the window's menu bar (after the module menus).
    void Build();
    QAction *Action(const QString &objectName) const;
    // The Edit, Layer and module menus hide while the desktop is locked.
    void ApplyLock();
    // The context menu of a module (right click), and its closing when the
    // module goes.
    void ContextMenu(TModule *module);
    void CloseContextMenu();
    TModule *ContextModule() const { return contextModule_; }

    QAction *PauseAction() const { return pauseAction_; }
    QAction *StatusBarAction() const { return statusBarAction_; }
    QAction *TraceAction() const { return traceAction_; }
    // Values 0-512, 0-255, 0-127, 0-100, in that order.
    QAction *ScaleAction(int i) const { return scaleActions_[i]; }
    QMenu *RecentMenu() const { return recentMenu_; }

private:
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildLayerAndToolsMenus();
    void buildHelpMenus();
    void buildContextMenu();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                        std::function<void()> command);
    QAction *addToggle(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                       std::function<void(bool)> toggle);

    TformGlimmerax &w_;
    QAction *pauseAction_ = nullptr;
    QAction *statusBarAction_ = nullptr;
    QAction *traceAction_ = nullptr;
    QAction *scaleActions_[4] = {};
    QMenu *recentMenu_ = nullptr;
    QMenu *editMenu_ = nullptr;
    QMenu *layerMenu_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    TModule *contextModule_ = nullptr;
};
