// The main window's menus: File, Edit, View, Layer, the module menus, Tools,
// Help, the hidden Scene Manager menu, and the module context menu.
#include <QMenuBar>
#include <QShortcut>

#include "TRemoteShow.h"
#include "TDmxTools.h"
#include "TGlimmeraxSettings.h"
#include "TThemeMenu.h"
#include "TModuleMenus.h"
#include "TformGlimmerax.h"
#include "desktop/TModule.h"
#include "engine/TProcessingClock.h"
#include "show/TShowStore.h"
#include "show/TDesktopUndo.h"

// Builds the window's menus and fits them to the lock and to the module clicked. buildMenus runs
// the builders in menu bar order; they make their items mostly with addCommand and addToggle,
// which pass the work through RunCommand and set the object name that Action later searches for.
// The builders also fill the menu pointers that ModuleContextMenu, closeContextMenu and
// applyLockToMenus use without a test, so buildMenus must run first. ModuleContextMenu stores the
// clicked module in contextModule_, on which several context items act until closeContextMenu
// clears it.
QAction *TformGlimmerax::addCommand(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &key, std::function<void()> command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return a;
}

// Like addCommand, but the item carries a tick and the command receives its new state. Because
// triggered is used and not toggled, code may call setChecked to correct the tick without running
// the command.
QAction *TformGlimmerax::addToggle(QMenu *menu, const QString &name, const QString &caption,
                                   const QKeySequence &key, std::function<void(bool)> toggle)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setCheckable(true);
    // The inner function refers to toggle and on by reference, so RunCommand has to call it before
    // it returns.
    connect(a, &QAction::triggered, this, [this, toggle](bool on) { RunCommand([&] { toggle(on); }); });
    return a;
}

// Searches all descendants of the window by name and answers null when there is none. Callers here
// use the answer untested, so renaming an item means changing each Action call for it, and two
// items must not share a name.
QAction *TformGlimmerax::Action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

namespace {
// A menu item that is not shown; its shortcut, if any, still works.
void hideKeepingShortcut(QWidget *window, QAction *a)
{
    // Qt does not fire the shortcut of an invisible action, so the key moves to a QShortcut on the
    // window. It is copied first and then cleared on the action, so that two holders never compete
    // for the same key.
    const QKeySequence key = a->shortcut();
    a->setShortcut(QKeySequence());
    a->setVisible(false);
    // Triggering the action, not its command, keeps the tick of a toggle right: F8 flips Powered
    // Lines although the item is not seen. An item without a key gets no shortcut and can only be
    // triggered from code.
    if (!key.isEmpty())
        QObject::connect(new QShortcut(key, window), &QShortcut::activated, a, &QAction::trigger);
}
} // namespace

// The order of the calls is the order of the menus in the bar. The module menus join in
// buildLayerAndToolsMenus, so menus_ must be filled before this runs.
void TformGlimmerax::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildLayerAndToolsMenus();
    buildHelpMenus();
    buildContextMenu();
}

void TformGlimmerax::buildFileMenu()
{
    QMenu *file = menuBar()->addMenu("&File");
    addCommand(file, "actionNew", "&New", QKeySequence("Ctrl+N"), [this] { FileNew(); });
    addCommand(file, "actionOpen", "&Open...", QKeySequence("Ctrl+O"), [this] { FileOpen(); });
    addCommand(file, "actionSave", "&Save", QKeySequence("Ctrl+S"), [this] { FileSave(); });
    addCommand(file, "actionSaveAs", "Save &As...", {}, [this] { FileSaveAs(); });
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("menuRecent");
    // Needs recentMenu_ set just above. With no recent files it leaves the submenu greyed out.
    rebuildRecentMenu();
    // Neither XML item has a key, so both are merely hidden and stay reachable through their
    // object names.
    hideKeepingShortcut(this, addCommand(file, "actionOpenXml", "Open from &XML...", {}, [this] { FileOpenXml(); }));
    hideKeepingShortcut(this, addCommand(file, "actionSaveXml", "Save to X&ML...", {}, [this] { FileSaveXml(); }));
    file->addSeparator();
    addCommand(file, "actionExit", "E&xit", {}, [this] { close(); });
}

void TformGlimmerax::buildEditMenu()
{
    editMenu_ = menuBar()->addMenu("&Edit");
    // The keys live on the window, not on the items: Ctrl+Z also takes back a
    // scene Store while the Edit menu is hidden by the lock.
    QAction *undo = addCommand(editMenu_, "actionUndo", "&Undo\tCtrl+Z", {}, [this] { EditUndo(); });
    // Text after the tab is only displayed at the right of the item; it registers no key, so it
    // cannot clash with the shortcuts made below.
    QAction *redo = addCommand(editMenu_, "actionRedo", "&Redo\tCtrl+Shift+Z", {}, [this] { EditRedo(); });
    // The stack signals only changes, so the items need a starting state of their own.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&Undo().Stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&Undo().Stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // These call EditUndo and EditRedo directly and not through the menu items, so they also work
    // while the items are greyed out because the desktop's stack is empty. Ctrl+Shift+Z and Ctrl+Y
    // both redo.
    for (const QKeySequence &key : {QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}) {
        const bool isUndo = key == QKeySequence("Ctrl+Z");
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this, isUndo] { RunCommand([&] { isUndo ? EditUndo() : EditRedo(); }); });
    }
    editMenu_->addSeparator();
    addCommand(editMenu_, "actionCut", "Cu&t", QKeySequence("Ctrl+X"), [this] { EditCut(); });
    addCommand(editMenu_, "actionCopy", "&Copy", QKeySequence("Ctrl+C"), [this] { EditCopy(); });
    addCommand(editMenu_, "actionPaste", "&Paste", QKeySequence("Ctrl+V"), [this] { EditPaste(); });
    addCommand(editMenu_, "actionPasteArray", "Paste &array", QKeySequence("Ctrl+Alt+V"),
               [this] { EditPasteArray(); });
    addCommand(editMenu_, "actionDelete", "&Delete", QKeySequence(Qt::Key_Delete), [this] { EditDelete(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, "actionBringToFront", "Bring to &front", {}, [this] { EditBringToFront(); });
    addCommand(editMenu_, "actionSendToBack", "Send to &back", {}, [this] { EditSendToBack(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, "actionSelectAll", "Se&lect All", QKeySequence("Ctrl+A"), [this] { EditSelectAll(); });
    addCommand(editMenu_, "actionFindModule", "&Find Module...", QKeySequence("Ctrl+F"), [this] { FindModule(); });
}

void TformGlimmerax::buildViewMenu()
{
    QMenu *view = menuBar()->addMenu("&View");
    addToggle(view, "actionProgramManager", "&Program Manager", QKeySequence(Qt::Key_F5), [this](bool on) {
        GxSettings()->ProgramManager = on;
        // The first argument picks the manager: true for the Program Manager here, false for the
        // Scene Manager below.
        session_->Store().SetManagerVisible(true, on);
    });
    addToggle(view, "actionSceneManager", "S&cene Manager", QKeySequence(Qt::Key_F6), [this](bool on) {
        GxSettings()->SceneManager = on;
        session_->Store().SetManagerVisible(false, on);
    });
    view->addSeparator();
    statusBarAction_ = addToggle(view, "actionStatusBar", "&Status Bar", {}, [this](bool on) {
        GxSettings()->StatusBar = on;
        setStatusBarVisible(on);
    });
    view->addSeparator();
    // Ctrl+= as well: on many keyboards plus is Shift+=.
    addCommand(view, "actionZoomIn", "Zoom &In", QKeySequence("Ctrl++"), [this] { ZoomStep(1); })
        ->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    addCommand(view, "actionZoomOut", "Zoom &Out", QKeySequence("Ctrl+-"), [this] { ZoomStep(-1); });
    // ZoomChanged finds this item by its name to add the current zoom to the caption.
    addCommand(view, "actionActualSize", "&Actual Size", QKeySequence("Ctrl+0"), [this] { ZoomStep(0); });
    AddThemeMenu(view);
    view->addSeparator();
    // The number picks the kind of line: 0 unpowered, 1 powered, 2 highlighted.
    addToggle(view, "actionUnpoweredLines", "&Unpowered Lines", QKeySequence(Qt::Key_F7),
              [this](bool on) { SetLineOption(0, on); });
    hideKeepingShortcut(this, addToggle(view, "actionPoweredLines", "P&owered Lines", QKeySequence(Qt::Key_F8),
                                        [this](bool on) { SetLineOption(1, on); }));
    addToggle(view, "actionHighlightedLines", "Hi&ghlighted Lines", {}, [this](bool on) { SetLineOption(2, on); });
    view->addSeparator();
    addToggle(view, "actionDataFlow", "Data &Flow", QKeySequence(Qt::Key_F9), [this](bool on) { SetDataFlow(on); });
    addToggle(view, "actionAllShades", "Data Flow using all possible shades", {},
              [this](bool on) { SetAllShades(on); });
    // The scale handed on is not always the number in the caption: 0 - 255 passes 256 and 0 - 127
    // passes 128, while the other two pass 512 and 100.
    const struct {
        const char *name;
        const char *caption;
        int scale;
    } scales[4] = {{"actionValues512", "Values 0 - &512 (original)", 512},
                   {"actionValues255", "Values 0 - &255 (DMX)", 256},
                   {"actionValues127", "Values 0 - &127 (MIDI)", 128},
                   {"actionValues100", "Values 0 - &100 (%)", 100}};
    for (int i = 0; i < 4; ++i) {
        // Copied for each item, because the table is gone when the item is clicked. The tick state
        // is ignored: clicking the ticked item clears its tick but still asks for the same scale.
        const int scale = scales[i].scale;
        scaleActions_[i] =
            addToggle(view, scales[i].name, scales[i].caption, {}, [this, scale](bool) { ChooseDisplayScale(scale); });
    }
}

void TformGlimmerax::buildLayerAndToolsMenus()
{
    layerMenu_ = menuBar()->addMenu("&Layer");
    addCommand(layerMenu_, "actionHide", "&Hide", {}, [this] { LayerHide(true); });
    addCommand(layerMenu_, "actionShow", "&Show", {}, [this] { LayerHide(false); });
    layerMenu_->addSeparator();
    addToggle(layerMenu_, "actionShowHidden", "Show &Hidden Modules", {},
              [this](bool on) { SetShowHiddenModules(on); });

    // Added here so that they stand between Layer and Tools. The bar does not take ownership of a
    // menu given to it, so these must live as long as it shows them.
    for (QMenu *m : {menus_->Input, menus_->Process, menus_->Output, menus_->Components, menus_->Dlop,
                     menus_->Lua})
        menuBar()->addMenu(m);

    QMenu *tools = menuBar()->addMenu("&Tools");
    addCommand(tools, "actionConfiguration", "&Configuration", {}, [this] { OpenConfiguration(); });
    addCommand(tools, "actionDmxPatch", "DMX P&atch", {}, [this] { ShowDmxPatch(this, *desktop_); });
    addCommand(tools, "actionDmxMonitor", "DMX &Monitor", {}, [this] { ShowDmxMonitor(this); });
    tools->addSeparator();
    addToggle(tools, "actionAlwaysFinishFades", "Always Finish &Fades", {},
              [this](bool on) { SetAlwaysFinishFades(on); });
    pauseAction_ = addToggle(tools, "actionPause", "&Pause", QKeySequence(Qt::Key_F10),
                             [this](bool on) { SetPause(on); });
    // Lock sits in Tools, which applyLockToMenus leaves visible; in a menu hidden by the lock it
    // could not be used to unlock.
    addToggle(tools, "actionLock", "&Lock", QKeySequence(Qt::Key_F12), [this](bool on) { SetLock(on); });
}

void TformGlimmerax::buildHelpMenus()
{
    QMenu *help = menuBar()->addMenu("&Help");
    addCommand(help, "actionContents", "&Contents", QKeySequence(Qt::Key_F1), [this] { ShowHelp(); });
    addCommand(help, "actionAbout", "&About...", {}, [this] { ShowAbout(); });
    hideKeepingShortcut(this, addCommand(help, "actionStressTest", "Stress Test inPadArea", {},
                                         [this] { StressTest(); }));
    traceAction_ = addToggle(help, "actionShowTrace", "Show Trace", {}, [this](bool on) { ShowTrace(on); });
    hideKeepingShortcut(this, traceAction_);

    // Reachable by its keys only.
    QMenu *scenes = menuBar()->addMenu("Scene Manager");
    // F2, F3 and F4 become shortcuts of the window, so they do not depend on the menu that is
    // hidden at the end.
    hideKeepingShortcut(this, addCommand(scenes, "actionSceneNew", "New", QKeySequence(Qt::Key_F2),
                                         [this] { session_->Store().AddScene(); }));
    hideKeepingShortcut(this, addCommand(scenes, "actionSceneStore", "Store", QKeySequence(Qt::Key_F3),
                                         [this] { session_->Store().StoreScene(); }));
    hideKeepingShortcut(this, addCommand(scenes, "actionSceneRecall", "Recall", QKeySequence(Qt::Key_F4),
                                         [this] { session_->Store().RecallScene(); }));
    // F3 stays one key for live use; a wrong Store is taken back with Ctrl+Z
    // (EditUndo serves it before the desktop's edits).
    scenes->menuAction()->setVisible(false);
}

void TformGlimmerax::buildContextMenu()
{
    // The window as parent lets Action find these items as well, since findChild also looks inside
    // child menus.
    contextMenu_ = new QMenu(this);
    QAction *exclude = contextMenu_->addAction("&Exclude Module From Fade Time");
    exclude->setObjectName("contextExcludeFromFade");
    exclude->setCheckable(true);
    connect(exclude, &QAction::triggered, this, [this](bool on) {
        // The module may have gone since the menu opened, and a flag that already has the wanted
        // value must not count as an edit.
        if (contextModule_ && contextModule_->ExcludeFromFade != on) {
            contextModule_->ExcludeFromFade = on;
            DesktopEdited();
        }
    });
    addCommand(contextMenu_, "contextApplyToAllScenes", "Apply to &All Scenes in Current Program", {}, [this] {
        if (contextModule_)
            session_->Store().ApplyModuleToAllScenes(contextModule_);
    });
    addCommand(contextMenu_, "contextColor", "Set &Module Color", {}, [this] { SetModuleColor(); });
    // The command gets no state: ToggleChoice flips the choice itself, and ModuleContextMenu sets
    // the tick afresh at each opening.
    addCommand(contextMenu_, "contextShowOnRemote", "Show on Remote", {}, [this] {
        if (contextModule_)
            TRemoteShow::ToggleChoice(*session_, *contextModule_);
    })->setCheckable(true);
    contextMenu_->addSeparator();
    // The same commands as in the Layer menu under names of their own, so that ModuleContextMenu
    // can show or hide these alone.
    addCommand(contextMenu_, "contextHide", "&Hide", {}, [this] { LayerHide(true); });
    addCommand(contextMenu_, "contextShow", "&Show", {}, [this] { LayerHide(false); });
    contextMenu_->addSeparator();
    // The shortcuts are shown; the Edit menu's items carry them.
    addCommand(contextMenu_, "contextCut", "Cu&t\tCtrl+X", {}, [this] { EditCut(); });
    addCommand(contextMenu_, "contextCopy", "&Copy\tCtrl+C", {}, [this] { EditCopy(); });
    addCommand(contextMenu_, "contextDelete", "&Delete\tDel", {}, [this] { EditDelete(); });
    contextMenu_->addSeparator();
    addCommand(contextMenu_, "contextBringToFront", "Bring to &front", {}, [this] { EditBringToFront(); });
    addCommand(contextMenu_, "contextSendToBack", "Send to &back", {}, [this] { EditSendToBack(); });
}

// Fits the one shared menu to the clicked module before showing it. The module must not be null;
// under the lock no menu appears.
void TformGlimmerax::ModuleContextMenu(TModule *module)
{
    if (Locked())
        return;
    contextModule_ = module;
    // The scene items only for modules that take part in scenes; Hide and Show
    // only where the selection has a module to hide or to show.
    const bool scenes = module->HasSceneSupport();
    bool anyShown = false, anyHidden = false;
    // Each selected module sets one of the two flags. One hidden and two shown modules offer both
    // Hide and Show; an empty selection offers neither. The selection decides here, not the
    // clicked module.
    for (TModule *m : desktop_->SelectedModules())
        (m->Hidden() ? anyHidden : anyShown) = true;
    Action("contextExcludeFromFade")->setVisible(scenes);
    // setChecked does not emit triggered, so showing the present value does not edit the module.
    Action("contextExcludeFromFade")->setChecked(module->ExcludeFromFade);
    Action("contextApplyToAllScenes")->setVisible(scenes);
    Action("contextShowOnRemote")->setVisible(!TRemoteShow::KindOf(*module).isEmpty());
    Action("contextShowOnRemote")->setChecked(TRemoteShow::ShownOnRemote(*session_, *module));
    Action("contextHide")->setVisible(anyShown);
    Action("contextShow")->setVisible(anyHidden);
    // popup returns at once, while the menu is still open. That is why the module is kept in
    // contextModule_ and not in a local variable.
    contextMenu_->popup(QCursor::pos());
}

void TformGlimmerax::closeContextMenu()
{
    // The menu's module is going: nothing in it may act on it any more.
    contextModule_ = nullptr;
    contextMenu_->hide();
}

// Shows or hides the menus that edit the desktop, by the present state of the lock. It is also
// needed without a lock, because it is what hides module menus that have no entries.
void TformGlimmerax::applyLockToMenus()
{
    const bool locked = Locked();
    // Hiding the menu also stops the keys its items carry, such as Ctrl+X and Delete; the undo and
    // redo shortcuts belong to the window and go on working.
    editMenu_->menuAction()->setVisible(!locked);
    layerMenu_->menuAction()->setVisible(!locked);
    for (QMenu *m : {menus_->Input, menus_->Process, menus_->Output, menus_->Components, menus_->Dlop,
                     menus_->Lua})
        m->menuAction()->setVisible(!locked && TModuleMenus::HasEntries(m));
}
