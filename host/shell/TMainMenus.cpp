/*
 * Creates the window's menu items and ties them to the command groups. Build makes everything
 * once; nearly every item comes from addCommand or addToggle, which give it an object name and
 * send its trigger through the session's RunCommand. Action finds an item again by that name,
 * which is how ContextMenu adjusts the shared context menu before each popup. ApplyLock later
 * changes only the visibility of whole menus. The module under the context menu is held in
 * contextModule_, which CloseContextMenu clears, so the commands that use it check it when they
 * run.
 */
#include "TMainMenus.h"

#include <QCursor>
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
#include "desktop/TDesktopSelection.h"

// The command is copied into the connection, since it runs long after this call. An empty key
// leaves the item without a shortcut. The connection ends with the window, but the lambda also
// uses this object, which must live as long as items can be triggered.
QAction *TMainMenus::addCommand(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &key, std::function<void()> command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, &w_, [this, command] { w_.Session().RunCommand(command); });
    return a;
}

// Listens to triggered, not toggled: setChecked from code moves the tick without running the
// command, so ticks can be brought in line with the state at any time. When the command runs, Qt
// has already flipped the tick, and on is the new state.
QAction *TMainMenus::addToggle(QMenu *menu, const QString &name, const QString &caption,
                                   const QKeySequence &key, std::function<void(bool)> toggle)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, &w_,
                     [this, toggle](bool on) { w_.Session().RunCommand([&] { toggle(on); }); });
    return a;
}

// Searches all descendants of the window and answers null for an unknown name. Names must stay
// unique, which is why the context menu's items start with "context" where the menu bar's start
// with "action".
QAction *TMainMenus::Action(const QString &objectName) const
{
    return w_.findChild<QAction *>(objectName);
}

namespace {
// A menu item that is not shown; its shortcut, if any, still works.
void hideKeepingShortcut(QWidget *window, QAction *a)
{
    // Read before the next line clears it. Qt does not fire the shortcut of an invisible action,
    // so the key moves to a QShortcut on the window that triggers the action.
    const QKeySequence key = a->shortcut();
    // Two holders of one key would be ambiguous to Qt, and neither would fire normally, should the
    // item be shown again.
    a->setShortcut(QKeySequence());
    a->setVisible(false);
    if (!key.isEmpty())
        QObject::connect(new QShortcut(key, window), &QShortcut::activated, a, &QAction::trigger);
}
} // namespace

// The order of the calls is the order on the menu bar. The window's module menus and file commands
// must exist by now, as they are used here and not just on a click.
void TMainMenus::Build()
{
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildLayerAndToolsMenus();
    buildHelpMenus();
    buildContextMenu();
}

void TMainMenus::buildFileMenu()
{
    QMenu *file = w_.menuBar()->addMenu("&File");
    addCommand(file, "actionNew", "&New", QKeySequence("Ctrl+N"), [this] { w_.fileCommands_->FileNew(); });
    addCommand(file, "actionOpen", "&Open...", QKeySequence("Ctrl+O"), [this] { w_.fileCommands_->FileOpen(); });
    addCommand(file, "actionSave", "&Save", QKeySequence("Ctrl+S"), [this] { w_.fileCommands_->FileSave(); });
    addCommand(file, "actionSaveAs", "Save &As...", {}, [this] { w_.fileCommands_->FileSaveAs(); });
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("menuRecent");
    // recentMenu_ is set above, so RecentMenu() already answers the new menu during this call.
    w_.fileCommands_->RebuildRecentMenu();
    // These two XML items have no key, so no QShortcut is made; they run only when their action is
    // triggered from code.
    hideKeepingShortcut(
        &w_, addCommand(file, "actionOpenXml", "Open from &XML...", {}, [this] { w_.fileCommands_->FileOpenXml(); }));
    hideKeepingShortcut(
        &w_, addCommand(file, "actionSaveXml", "Save to X&ML...", {}, [this] { w_.fileCommands_->FileSaveXml(); }));
    file->addSeparator();
    addCommand(file, "actionExit", "E&xit", {}, [this] { w_.close(); });
}

void TMainMenus::buildEditMenu()
{
    editMenu_ = w_.menuBar()->addMenu("&Edit");
    // The keys live on the window, not on the items: Ctrl+Z also takes back a
    // scene Store while the Edit menu is hidden by the lock.
    QAction *undo =
        addCommand(editMenu_, "actionUndo", "&w_.Undo\tCtrl+Z", {}, [this] { w_.editCommands_->EditUndo(); });
    // Text after the tab is shown in the shortcut column but binds no key.
    QAction *redo =
        addCommand(editMenu_, "actionRedo", "&Redo\tCtrl+Shift+Z", {}, [this] { w_.editCommands_->EditRedo(); });
    // The stack signals changes only, so the starting state is set by hand to suit an empty stack.
    undo->setEnabled(false);
    redo->setEnabled(false);
    QObject::connect(&w_.Session().Undo().Stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(&w_.Session().Undo().Stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // Ctrl+Z undoes; the other two both redo. These keys call the commands directly and pass by
    // the items' enabled state, so EditUndo and EditRedo can be called with nothing to take back.
    for (const QKeySequence &key : {QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}) {
        const bool isUndo = key == QKeySequence("Ctrl+Z");
        QObject::connect(new QShortcut(key, &w_), &QShortcut::activated, &w_, [this, isUndo] {
            w_.Session().RunCommand([&] { isUndo ? w_.editCommands_->EditUndo() : w_.editCommands_->EditRedo(); });
        });
    }
    editMenu_->addSeparator();
    // Unlike the undo keys, the keys from here on belong to the items, so they stop working while
    // the lock hides the Edit menu.
    addCommand(editMenu_, "actionCut", "Cu&t", QKeySequence("Ctrl+X"), [this] { w_.editCommands_->EditCut(); });
    addCommand(editMenu_, "actionCopy", "&Copy", QKeySequence("Ctrl+C"), [this] { w_.editCommands_->EditCopy(); });
    addCommand(editMenu_, "actionPaste", "&Paste", QKeySequence("Ctrl+V"), [this] { w_.editCommands_->EditPaste(); });
    addCommand(editMenu_, "actionPasteArray", "Paste &array", QKeySequence("Ctrl+Alt+V"),
               [this] { w_.editCommands_->EditPasteArray(); });
    addCommand(editMenu_, "actionDelete", "&Delete", QKeySequence(Qt::Key_Delete),
               [this] { w_.editCommands_->EditDelete(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, "actionBringToFront", "Bring to &front", {},
               [this] { w_.editCommands_->EditBringToFront(); });
    addCommand(editMenu_, "actionSendToBack", "Send to &back", {}, [this] { w_.editCommands_->EditSendToBack(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, "actionSelectAll", "Se&lect All", QKeySequence("Ctrl+A"),
               [this] { w_.editCommands_->EditSelectAll(); });
    addCommand(editMenu_, "actionFindModule", "&Find Module...", QKeySequence("Ctrl+F"),
               [this] { w_.editCommands_->FindModule(); });
}

void TMainMenus::buildViewMenu()
{
    QMenu *view = w_.menuBar()->addMenu("&View");
    // The first argument of SetManagerVisible picks the manager: true here, false for the scene
    // manager below. The setting is written first, then the manager is shown or hidden.
    addToggle(view, "actionProgramManager", "&Program Manager", QKeySequence(Qt::Key_F5), [this](bool on) {
        GxSettings()->ProgramManager = on;
        w_.session_->Store().SetManagerVisible(true, on);
    });
    addToggle(view, "actionSceneManager", "S&cene Manager", QKeySequence(Qt::Key_F6), [this](bool on) {
        GxSettings()->SceneManager = on;
        w_.session_->Store().SetManagerVisible(false, on);
    });
    view->addSeparator();
    statusBarAction_ = addToggle(view, "actionStatusBar", "&Status Bar", {}, [this](bool on) {
        GxSettings()->StatusBar = on;
        w_.status_->SetVisible(on);
    });
    view->addSeparator();
    // Ctrl+= as well: on many keyboards plus is Shift+=.
    addCommand(view, "actionZoomIn", "Zoom &In", QKeySequence("Ctrl++"), [this] { w_.viewCommands_->ZoomStep(1); })
        ->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    // ZoomStep takes a direction: 1 is in, -1 is out, and 0 goes back to actual size.
    addCommand(view, "actionZoomOut", "Zoom &Out", QKeySequence("Ctrl+-"), [this] { w_.viewCommands_->ZoomStep(-1); });
    addCommand(view, "actionActualSize", "&Actual Size", QKeySequence("Ctrl+0"),
               [this] { w_.viewCommands_->ZoomStep(0); });
    AddThemeMenu(view);
    view->addSeparator();
    // The first argument of SetLineOption picks the kind of line: 0 unpowered, 1 powered, 2
    // highlighted. The powered item is hidden, yet F8 still flips it.
    addToggle(view, "actionUnpoweredLines", "&Unpowered Lines", QKeySequence(Qt::Key_F7),
              [this](bool on) { w_.viewCommands_->SetLineOption(0, on); });
    hideKeepingShortcut(&w_, addToggle(view, "actionPoweredLines", "P&owered Lines", QKeySequence(Qt::Key_F8),
                                        [this](bool on) { w_.viewCommands_->SetLineOption(1, on); }));
    addToggle(view, "actionHighlightedLines", "Hi&ghlighted Lines", {},
              [this](bool on) { w_.viewCommands_->SetLineOption(2, on); });
    view->addSeparator();
    addToggle(view, "actionDataFlow", "Data &Flow", QKeySequence(Qt::Key_F9),
              [this](bool on) { w_.viewCommands_->SetDataFlow(on); });
    addToggle(view, "actionAllShades", "Data Flow using all possible shades", {},
              [this](bool on) { w_.viewCommands_->SetAllShades(on); });
    // The scale is not always the top value in the caption: 0 - 255 passes 256 and 0 - 127 passes
    // 128, while the other two pass 512 and 100. The order of the rows is the index that
    // ScaleAction takes.
    const struct {
        const char *name;
        const char *caption;
        int scale;
    } scales[4] = {{"actionValues512", "Values 0 - &512 (original)", 512},
                   {"actionValues255", "Values 0 - &255 (DMX)", 256},
                   {"actionValues127", "Values 0 - &127 (MIDI)", 128},
                   {"actionValues100", "Values 0 - &100 (%)", 100}};
    for (int i = 0; i < 4; ++i) {
        const int scale = scales[i].scale;
        // The checked state is ignored, because choosing the current scale again unticks its item
        // but still means that scale. No QActionGroup ties the four, so their ticks do not exclude
        // one another by themselves.
        scaleActions_[i] = addToggle(view, scales[i].name, scales[i].caption, {},
                                     [this, scale](bool) { w_.viewCommands_->ChooseDisplayScale(scale); });
    }
}

void TMainMenus::buildLayerAndToolsMenus()
{
    layerMenu_ = w_.menuBar()->addMenu("&Layer");
    // LayerHide takes true to hide and false to show; the context menu uses the same two calls.
    addCommand(layerMenu_, "actionHide", "&Hide", {}, [this] { w_.editCommands_->LayerHide(true); });
    addCommand(layerMenu_, "actionShow", "&Show", {}, [this] { w_.editCommands_->LayerHide(false); });
    layerMenu_->addSeparator();
    addToggle(layerMenu_, "actionShowHidden", "Show &Hidden Modules", {},
              [this](bool on) { w_.viewCommands_->SetShowHiddenModules(on); });

    // Added here to stand between Layer and Tools. The menu bar does not take ownership; the menus
    // keep the parent that TModuleMenus gave them.
    for (QMenu *m : {w_.menus_->Input, w_.menus_->Process, w_.menus_->Output, w_.menus_->Components, w_.menus_->Dlop,
                     w_.menus_->Lua})
        w_.menuBar()->addMenu(m);

    QMenu *tools = w_.menuBar()->addMenu("&Tools");
    addCommand(tools, "actionConfiguration", "&Configuration", {}, [this] { w_.toolCommands_->OpenConfiguration(); });
    addCommand(tools, "actionDmxPatch", "DMX P&atch", {}, [this] { ShowDmxPatch(&w_, *w_.desktop_); });
    addCommand(tools, "actionDmxMonitor", "DMX &Monitor", {}, [this] { ShowDmxMonitor(&w_); });
    tools->addSeparator();
    addToggle(tools, "actionAlwaysFinishFades", "Always Finish &Fades", {},
              [this](bool on) { w_.viewCommands_->SetAlwaysFinishFades(on); });
    // Kept in a field so that the tick can follow a pause that did not come from this item.
    pauseAction_ = addToggle(tools, "actionPause", "&Pause", QKeySequence(Qt::Key_F10),
                             [this](bool on) { w_.viewCommands_->SetPause(on); });
    // Tools is not among the menus that ApplyLock hides, so the same item can take the lock off
    // again.
    addToggle(tools, "actionLock", "&Lock", QKeySequence(Qt::Key_F12),
              [this](bool on) { w_.viewCommands_->SetLock(on); });
}

void TMainMenus::buildHelpMenus()
{
    QMenu *help = w_.menuBar()->addMenu("&Help");
    addCommand(help, "actionContents", "&Contents", QKeySequence(Qt::Key_F1), [this] { w_.toolCommands_->ShowHelp(); });
    addCommand(help, "actionAbout", "&About...", {}, [this] { w_.toolCommands_->ShowAbout(); });
    hideKeepingShortcut(&w_, addCommand(help, "actionStressTest", "Stress Test inPadArea", {},
                                         [this] { w_.toolCommands_->StressTest(); }));
    traceAction_ = addToggle(help, "actionShowTrace", "Show Trace", {}, [this](bool on) { w_.ShowTrace(on); });
    hideKeepingShortcut(&w_, traceAction_);

    // Reachable by its keys only.
    QMenu *scenes = w_.menuBar()->addMenu("Scene Manager");
    // F2 to F4 end up as shortcuts on the window, so hiding the whole menu below does not silence
    // them, and neither does ApplyLock.
    hideKeepingShortcut(&w_, addCommand(scenes, "actionSceneNew", "New", QKeySequence(Qt::Key_F2),
                                         [this] { w_.session_->Store().AddScene(); }));
    hideKeepingShortcut(&w_, addCommand(scenes, "actionSceneStore", "Store", QKeySequence(Qt::Key_F3),
                                         [this] { w_.session_->Store().StoreScene(); }));
    hideKeepingShortcut(&w_, addCommand(scenes, "actionSceneRecall", "Recall", QKeySequence(Qt::Key_F4),
                                         [this] { w_.session_->Store().RecallScene(); }));
    // F3 stays one key for live use; a wrong Store is taken back with Ctrl+Z
    // (EditUndo serves it before the desktop's edits).
    scenes->menuAction()->setVisible(false);
}

void TMainMenus::buildContextMenu()
{
    // A child of the window, so that Action also finds the items in here.
    contextMenu_ = new QMenu(&w_);
    QAction *exclude = contextMenu_->addAction("&Exclude Module From Fade Time");
    exclude->setObjectName("contextExcludeFromFade");
    exclude->setCheckable(true);
    // Connected directly, not through RunCommand. The desktop counts as edited only when the flag
    // really changes.
    QObject::connect(exclude, &QAction::triggered, &w_, [this](bool on) {
        if (contextModule_ && contextModule_->ExcludeFromFade != on) {
            contextModule_->ExcludeFromFade = on;
            w_.Session().DesktopEdited();
        }
    });
    addCommand(contextMenu_, "contextApplyToAllScenes", "Apply to &All Scenes in Current Program", {}, [this] {
        // Checked at the click, because the module may have gone since the menu opened.
        if (contextModule_)
            w_.session_->Store().ApplyModuleToAllScenes(contextModule_);
    });
    addCommand(contextMenu_, "contextColor", "Set &Module Color", {}, [this] { w_.editCommands_->SetModuleColor(); });
    // The tick is only a display: ToggleChoice gets no on or off, and ContextMenu sets the tick
    // afresh before each popup.
    addCommand(contextMenu_, "contextShowOnRemote", "Show on Remote", {}, [this] {
        if (contextModule_)
            TRemoteShow::ToggleChoice(*w_.session_, *contextModule_);
    })->setCheckable(true);
    contextMenu_->addSeparator();
    addCommand(contextMenu_, "contextHide", "&Hide", {}, [this] { w_.editCommands_->LayerHide(true); });
    addCommand(contextMenu_, "contextShow", "&Show", {}, [this] { w_.editCommands_->LayerHide(false); });
    contextMenu_->addSeparator();
    // The shortcuts are shown; the Edit menu's items carry them.
    addCommand(contextMenu_, "contextCut", "Cu&t\tCtrl+X", {}, [this] { w_.editCommands_->EditCut(); });
    addCommand(contextMenu_, "contextCopy", "&Copy\tCtrl+C", {}, [this] { w_.editCommands_->EditCopy(); });
    addCommand(contextMenu_, "contextDelete", "&Delete\tDel", {}, [this] { w_.editCommands_->EditDelete(); });
    contextMenu_->addSeparator();
    addCommand(contextMenu_, "contextBringToFront", "Bring to &front", {},
               [this] { w_.editCommands_->EditBringToFront(); });
    addCommand(contextMenu_, "contextSendToBack", "Send to &back", {}, [this] { w_.editCommands_->EditSendToBack(); });
}

// The module must not be null. While the desktop is locked nothing opens, and contextModule_ keeps
// its earlier value.
void TMainMenus::ContextMenu(TModule *module)
{
    if (w_.Session().Locked())
        return;
    contextModule_ = module;
    // The scene items only for modules that take part in scenes; Hide and Show
    // only where the selection has a module to hide or to show.
    const bool scenes = module->HasSceneSupport();
    // With two shown modules and one hidden one selected, both flags are set and both items
    // appear; with nothing selected, neither does.
    bool anyShown = false, anyHidden = false;
    for (TModule *m : w_.desktop_->Selection().SelectedModules())
        (m->Hidden() ? anyHidden : anyShown) = true;
    Action("contextExcludeFromFade")->setVisible(scenes);
    Action("contextExcludeFromFade")->setChecked(module->ExcludeFromFade);
    Action("contextApplyToAllScenes")->setVisible(scenes);
    // Offered only when KindOf gives the module a kind.
    Action("contextShowOnRemote")->setVisible(!TRemoteShow::KindOf(*module).isEmpty());
    Action("contextShowOnRemote")->setChecked(TRemoteShow::ShownOnRemote(*w_.session_, *module));
    Action("contextHide")->setVisible(anyShown);
    Action("contextShow")->setVisible(anyHidden);
    // popup returns at once, so contextModule_ has to outlast this call. Whoever removes the
    // module must call CloseContextMenu first.
    contextMenu_->popup(QCursor::pos());
}

void TMainMenus::CloseContextMenu()
{
    // The menu's module is going: nothing in it may act on it any more.
    contextModule_ = nullptr;
    contextMenu_->hide();
}

// Hiding a menu's menuAction takes its title off the bar. Unlocking does not bring back a module
// menu without entries: with no Lua files, LUA stays hidden. Call this again after adding registry
// entries, since TModuleMenus::Add updates only the submenus of its popup.
void TMainMenus::ApplyLock()
{
    const bool locked = w_.Session().Locked();
    editMenu_->menuAction()->setVisible(!locked);
    layerMenu_->menuAction()->setVisible(!locked);
    for (QMenu *m : {w_.menus_->Input, w_.menus_->Process, w_.menus_->Output, w_.menus_->Components, w_.menus_->Dlop,
                     w_.menus_->Lua})
        m->menuAction()->setVisible(!locked && TModuleMenus::HasEntries(m));
}
