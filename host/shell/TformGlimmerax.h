// The main window: the menus built by discovery, the status bar, the dialogs,
// the details and tool windows, around the running show (TShowSession) that
// holds the desktop, the clock and its tick, the document and the programs.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "desktop/TDesktopView.h"
#include "engine/TMessages.h"
#include "show/TShowSession.h"

class TProcessingClock;
class TDesktopDocument;
class TShowStore;
class TProgramStore;
class TModuleMenus;
class TformDetails;
class TformTrace;
class TDesktopUndo;
class TformFindModule;
class TformHelp;
class TToolWindowPlaces;
class TApplicationEvents;
class TCompanions;
class TGlimmeraxSettings;
class QSystemTrayIcon;
struct TExternal;

class TformGlimmerax : public QMainWindow, public TShowWindow {
    Q_OBJECT
public:
    // appDir: the program's folder. progress: splash progress while discovering.
    explicit TformGlimmerax(const QString &appDir,
                            std::function<void(const QString &, const QString &)> progress = {});
    ~TformGlimmerax() override;

    TShowSession &Session() const { return *session_; }
    TDesktopView *Desktop() const { return desktop_; }
    TProcessingClock &Clock() const { return session_->Clock(); }
    TDesktopDocument &Document() const { return session_->Document(); }
    TModuleMenus &Menus() const { return *menus_; }
    const QString &AppDir() const { return appDir_; }
    // Replaces the program store (programs and scenes).
    void SetShowStore(TShowStore *store) { session_->SetShowStore(store); }
    // The programs and scenes of this window, with the two manager windows.
    TProgramStore &Programs() const { return session_->Programs(); }

    // Runs a command; an error it raises shows in status panel 0.
    bool RunCommand(const std::function<void()> &command) { return session_->RunCommand(command); }
    void ReportError(const QString &text) { session_->ReportError(text); }
    QString StatusText(int panel) const;

    // Start-up after the window is made: open the desktop of the command line or
    // a new one. A relative name is looked up in the current folder, then in the
    // program's folder. Answers false, after saying why, when the named file is
    // missing (a new desktop is started) or did not load whole.
    bool OpenStartDesktop(const QString &fileName);
    // Where a command-line name is looked for, in order.
    QStringList StartDesktopCandidates(const QString &fileName) const
    {
        return TShowSession::StartDesktopCandidates(fileName, appDir_);
    }

    // Before the desktop is dropped (New, Open, Exit, a desktop request): with
    // unsaved changes asks "Save changes to NAME?"; answers whether to go on.
    bool MayDiscardChanges() { return session_->MayDiscardChanges(); }
    // The question itself; the default asks only with a screen.
    std::function<TSaveAnswer(const QString &text)> AskSaveChanges;
    // The file dialogs of the File menu (save or open, caption, filter, default
    // suffix): the chosen file, or an empty text when cancelled.
    std::function<QString(bool save, const QString &caption, const QString &filter, const QString &suffix)>
        AskFileName;
    // The tick: pass, scene step, requests. Public for tests and benchmarks.
    void Tick() { session_->Tick(); }
    // The load timer's firing.
    void ServeLoadTimer() { session_->ServeLoadTimer(); }
    QTimer &LoadTimer() { return session_->LoadTimer(); }

    // Places a module chosen from a menu.
    TModule *PlaceModule(const TExternal &entry, bool fromPopup);
    // Details windows.
    void OpenSettings(TModule *module) override;
    void CloseAllDetails() override;
    const std::vector<TformDetails *> &DetailsWindows() const { return details_; }

    // The trace window (a hidden Help command): on creates and shows it, off frees
    // it and clears status panel 0.
    void ShowTrace(bool on);
    TformTrace *Trace() const { return trace_; }

    // Orderly shut-down: clock stopped, desktop cleared, libraries finished and
    // unloaded. Runs once (close or destructor).
    void Shutdown();

    // File commands.
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FileOpenXml();
    void FileSaveXml();

    // Edit and Layer commands (each does nothing while locked).
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditPasteArray();
    // count copies, spaced by distance pixels, side by side or one under another.
    void PasteArray(int count, int distance, bool horizontal);
    void EditDelete();
    void EditBringToFront();
    void EditSendToBack();
    void EditSelectAll();
    // Ctrl+Z: a scene Store made just now is taken back first; otherwise the
    // last desktop edit (not while locked). Ctrl+Shift+Z / Ctrl+Y: redo.
    void EditUndo();
    void EditRedo();
    TDesktopUndo &Undo() const { return session_->Undo(); }
    void LayerHide(bool hide);
    void SetShowHiddenModules(bool on);
    void SetModuleColor();

    // View options; each stores its setting.
    void SetDataFlow(bool on);
    void SetAllShades(bool on);
    // 512, 256, 128 or 100; choosing the scale that is on turns numbers off.
    void ChooseDisplayScale(int scale);
    void SetLineOption(int which, bool on); // 0 unpowered, 1 powered, 2 highlighted
    void SetLock(bool on);
    // Pause (F10): the clock stops; "PAUSED" shows in the status bar, the
    // window title and across the desktop until it is turned off.
    void SetPause(bool on);
    // The signs in the status bar (hidden while the state is off).
    QLabel *PausedSign() const { return pausedSign_; }
    QLabel *LockSign() const { return lockSign_; }
    // The zoom in the status bar (hidden at 100 %).
    QLabel *ZoomSign() const { return zoomSign_; }
    void SetAlwaysFinishFades(bool on);
    // Always on top and tooltips from the settings (start, configuration dialog).
    void ApplyWindowSettings();
    // Every stored view option onto the menus and the desktop (start).
    void ApplyViewSettings();
    // Zoom In (1), Zoom Out (-1) or Actual Size (0) about the desktop's middle;
    // the zoom is stored in the settings.
    void ZoomStep(int direction);

    // Recent files (File menu): the list from the settings, newest first.
    QStringList RecentFiles() const;
    // A desktop file was opened whole or saved: it leads the list.
    void NoteRecentFile(const QString &fileName);
    void OpenRecent(const QString &fileName);

    // Find a module (Ctrl+F). The dialog runs through RunFindDialog (tests
    // answer it); what it chose is selected or placed at `at` (canvas point;
    // outside the visible desktop: its middle).
    void FindModule();
    std::function<bool(TformFindModule &)> RunFindDialog;
    TModule *ShowFound(TModule *module, const TExternal *entry, QPoint at);

    // Help (F1): the user guide in a window of its own.
    void ShowHelp();
    TformHelp *Help() const { return help_; }

    // Tools and Help.
    void OpenConfiguration(bool driverPage = false);
    void ShowAbout();
    void StressTest(int rounds = 10000);

    // A key pressed or released anywhere in the application (not in an edit field).
    void KeyMessage(int32_t virtualKey, int32_t keyData);
    // Status panel 1 from the Scroll Lock state.
    void UpdateScrollLockPanel();
    // Whether the desktop shows hints now.
    bool TooltipsOn() const;
    QAction *Action(const QString &objectName) const;

    // The session's answers to the desktop.
    void StopClock() { session_->StopClock(); }
    void StartClock() { session_->StartClock(); }
    bool Locked() const { return session_->Locked(); }
    void DesktopEdited() { session_->DesktopEdited(); }

    // TShowWindow
    void ShowError(const QString &text) override;
    void CaptionChanged() override { updateTitle(); }
    bool SaveDesktop() override { return FileSave(); }
    void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) override;
    void ModuleDestroying(TModule *module) override;
    void DesktopPopup(const QPoint &at) override;
    void ModuleContextMenu(TModule *module) override;
    void PassStarted() override;
    void PassEnded() override;
    void ZoomChanged(int percent) override;

protected:
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildLayerAndToolsMenus();
    void buildHelpMenus();
    void buildContextMenu();
    void closeContextMenu();
    void connectManagerWindows();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                        std::function<void()> command);
    QAction *addToggle(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                       std::function<void(bool)> toggle);
    void applyLockToMenus();
    void minimiseToTray();
    void restoreFromTray();
    void buildStatusBar();
    // The document's caption, marked while paused.
    void updateTitle();
    void updateStateSigns();
    void rebuildRecentMenu();
    void setStatusBarVisible(bool on);

    QString appDir_;
    std::unique_ptr<TGlimmeraxSettings> ownSettings_;
    std::unique_ptr<TShowSession> session_;
    TDesktopView *desktop_;
    std::unique_ptr<TModuleMenus> menus_;
    std::vector<TformDetails *> details_;
    QLabel *panels_[5] = {};
    QLabel *pausedSign_ = nullptr;
    QMenu *recentMenu_ = nullptr;
    TformHelp *help_ = nullptr;
    TToolWindowPlaces *toolPlaces_ = nullptr;
    QLabel *lockSign_ = nullptr;
    QLabel *zoomSign_ = nullptr;
    QPoint popupPoint_;
    QAction *pauseAction_ = nullptr;
    QAction *statusBarAction_ = nullptr;
    QAction *traceAction_ = nullptr;
    QAction *scaleActions_[4] = {};
    QMenu *editMenu_ = nullptr;
    QMenu *layerMenu_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    TModule *contextModule_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    TApplicationEvents *appEvents_ = nullptr;
    TformTrace *trace_ = nullptr;
    bool shutDown_ = false;
    std::unique_ptr<TCompanions> companions_;
};
