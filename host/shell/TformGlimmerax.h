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

#include "TDetailsWindows.h"
#include "TEditCommands.h"
#include "TFileCommands.h"
#include "TMainMenus.h"
#include "TStatusPanels.h"
#include "TToolCommands.h"
#include "TViewCommands.h"
#include "desktop/TDesktopView.h"
#include "engine/TMessages.h"
#include "show/TShowSession.h"

class TModuleMenus;
class TSessionAnswers;
class TformTrace;
class TformFindModule;
class TformHelp;
class TToolWindowPlaces;
class TApplicationEvents;
class TCompanions;
class TGlimmeraxSettings;
class QSystemTrayIcon;
struct TExternal;

class TformGlimmerax : public QMainWindow {
    Q_OBJECT
    // The command groups work on the window's menus, signs and desktop.
    friend class TFileCommands;
    friend class TEditCommands;
    friend class TViewCommands;
    friend class TToolCommands;
    friend class TMainMenus;
    friend class TStatusPanels;
    friend class TDetailsWindows;
    friend class TSessionAnswers;

public:
    // appDir: the program's folder. progress: splash progress while discovering.
    explicit TformGlimmerax(const QString &appDir,
                            std::function<void(const QString &, const QString &)> progress = {});
    ~TformGlimmerax() override;

    TShowSession &Session() const { return *session_; }
    TDesktopView *Desktop() const { return desktop_; }
    TModuleMenus &Menus() const { return *menus_; }
    const QString &AppDir() const { return appDir_; }

    // Start-up after the window is made: open the desktop of the command line or
    // a new one. A relative name is looked up in the current folder, then in the
    // program's folder. Answers false, after saying why, when the named file is
    // missing (a new desktop is started) or did not load whole.
    bool OpenStartDesktop(const QString &fileName);

    // "Save changes to NAME?" before the desktop is dropped (the session's
    // MayDiscardChanges); the default asks only with a screen.
    std::function<TSaveAnswer(const QString &text)> AskSaveChanges;
    // The file dialogs of the File menu (save or open, caption, filter, default
    // suffix): the chosen file, or an empty text when cancelled.
    std::function<QString(bool save, const QString &caption, const QString &filter, const QString &suffix)> AskFileName;

    // Places a module chosen from a menu.
    TModule *PlaceModule(const TExternal &entry, bool fromPopup);
    // The details windows, in which module settings open.
    TDetailsWindows &Details() const { return *details_; }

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
    // Find Module's dialog (tests answer it); what it chose is selected or
    // placed where the cursor was.
    std::function<bool(TformFindModule &)> RunFindDialog;

    // Help (F1): the user guide in a window of its own.
    TformHelp *Help() const { return help_; }

    // A key pressed or released anywhere in the application (not in an edit field).
    void KeyMessage(int32_t virtualKey, int32_t keyData);
    // Whether the desktop shows hints now.
    bool TooltipsOn() const;
    TMainMenus &MainMenus() const { return *mainMenus_; }
    // The status bar's panels and signs.
    TStatusPanels &StatusPanels() const { return *status_; }

    // The session's lock, for a command the user just tried: the status bar says how to unlock.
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
    // Before the session: they outlive it.
    std::unique_ptr<TDetailsWindows> details_;
    // What the window does for the show (the session's TShowWindow).
    std::unique_ptr<TSessionAnswers> answers_;
    std::unique_ptr<TGlimmeraxSettings> ownSettings_;
    std::unique_ptr<TShowSession> session_;
    TDesktopView *desktop_;
    std::unique_ptr<TModuleMenus> menus_;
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
