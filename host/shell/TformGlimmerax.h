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

#include "TEditCommands.h"
#include "TFileCommands.h"
#include "TMainMenus.h"
#include "TStatusPanels.h"
#include "TToolCommands.h"
#include "TViewCommands.h"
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
    // The command groups work on the window's menus, signs and desktop.
    friend class TFileCommands;
    friend class TEditCommands;
    friend class TViewCommands;
    friend class TToolCommands;
    friend class TMainMenus;
    friend class TStatusPanels;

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
    QString StatusText(int panel) const { return status_->Text(panel); }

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

    // The menus' commands, in groups the window owns.
    TFileCommands &FileCommands() const { return *fileCommands_; }
    TEditCommands &EditCommands() const { return *editCommands_; }
    TViewCommands &ViewCommands() const { return *viewCommands_; }
    TToolCommands &ToolCommands() const { return *toolCommands_; }
    // Kept for the callers that use them here; each is its group's.
    void FileNew() { fileCommands_->FileNew(); }
    void FileOpen() { fileCommands_->FileOpen(); }
    bool FileSave() { return fileCommands_->FileSave(); }
    bool FileSaveAs() { return fileCommands_->FileSaveAs(); }
    void FileOpenXml() { fileCommands_->FileOpenXml(); }
    QStringList RecentFiles() const { return fileCommands_->RecentFiles(); }
    void EditPaste() { editCommands_->EditPaste(); }
    // count copies, spaced by distance pixels, side by side or one under another.
    void PasteArray(int count, int distance, bool horizontal)
    {
        editCommands_->PasteArray(count, distance, horizontal);
    }
    void EditDelete() { editCommands_->EditDelete(); }
    void EditBringToFront() { editCommands_->EditBringToFront(); }
    // Ctrl+Z: a scene Store made just now is taken back first; otherwise the
    // last desktop edit (not while locked). Ctrl+Shift+Z / Ctrl+Y: redo.
    void EditUndo() { editCommands_->EditUndo(); }
    void EditRedo() { editCommands_->EditRedo(); }
    void LayerHide(bool hide) { editCommands_->LayerHide(hide); }
    // Find a module (Ctrl+F). The dialog runs through RunFindDialog (tests
    // answer it); what it chose is selected or placed where the cursor was.
    void FindModule() { editCommands_->FindModule(); }
    std::function<bool(TformFindModule &)> RunFindDialog;

    TDesktopUndo &Undo() const { return session_->Undo(); }
    // The signs in the status bar (hidden while the state is off).
    QLabel *PausedSign() const { return status_->PausedSign(); }
    QLabel *LockSign() const { return status_->LockSign(); }
    // The zoom in the status bar (hidden at 100 %).
    QLabel *ZoomSign() const { return status_->ZoomSign(); }
    // Help (F1): the user guide in a window of its own.
    TformHelp *Help() const { return help_; }

    // A key pressed or released anywhere in the application (not in an edit field).
    void KeyMessage(int32_t virtualKey, int32_t keyData);
    // Status panel 1 from the Scroll Lock state.
    void UpdateScrollLockPanel() { status_->UpdateScrollLockPanel(); }
    // Whether the desktop shows hints now.
    bool TooltipsOn() const;
    QAction *Action(const QString &objectName) const { return mainMenus_->Action(objectName); }
    TMainMenus &MainMenus() const { return *mainMenus_; }

    // The session's answers to the desktop.
    void StopClock() { session_->StopClock(); }
    void StartClock() { session_->StartClock(); }
    bool Locked() const { return session_->Locked(); }
    void DesktopEdited() { session_->DesktopEdited(); }

    // TShowWindow
    void ShowError(const QString &text) override { status_->ShowError(text); }
    void CaptionChanged() override { updateTitle(); }
    bool SaveDesktop() override { return FileSave(); }
    void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) override;
    void ModuleDestroying(TModule *module) override;
    void DesktopPopup(const QPoint &at) override;
    void ModuleContextMenu(TModule *module) override { mainMenus_->ContextMenu(module); }
    void PassStarted() override;
    void PassEnded() override;
    void ZoomChanged(int percent) override;
    void TellLocked() override;
    // Locked(), for a command the user just tried: the status bar says how to unlock.
    bool BlockedByLock();

protected:
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void connectManagerWindows();
    void minimiseToTray();
    void restoreFromTray();
    // The document's caption, marked while paused.
    void updateTitle();

    QString appDir_;
    std::unique_ptr<TMainMenus> mainMenus_;
    std::unique_ptr<TStatusPanels> status_;
    std::unique_ptr<TGlimmeraxSettings> ownSettings_;
    std::unique_ptr<TShowSession> session_;
    TDesktopView *desktop_;
    std::unique_ptr<TModuleMenus> menus_;
    std::vector<TformDetails *> details_;
    TformHelp *help_ = nullptr;
    TToolWindowPlaces *toolPlaces_ = nullptr;
    QPoint popupPoint_;
    QSystemTrayIcon *tray_ = nullptr;
    TApplicationEvents *appEvents_ = nullptr;
    TformTrace *trace_ = nullptr;
    bool shutDown_ = false;
    std::unique_ptr<TCompanions> companions_;
    std::unique_ptr<TFileCommands> fileCommands_;
    std::unique_ptr<TEditCommands> editCommands_;
    std::unique_ptr<TViewCommands> viewCommands_;
    std::unique_ptr<TToolCommands> toolCommands_;
};
