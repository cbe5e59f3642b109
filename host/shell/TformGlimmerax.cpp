/*
 * Assembles the main window around a show session and takes it down again in a fixed order. The
 * constructor makes the settings available, creates the session and its desktop, then the command
 * objects, menus and tool windows, and starts the session last. User actions reach the session
 * through RunCommand or the command objects, and questions to the user go through replaceable
 * functions. Both closeEvent and the destructor end in Shutdown, whose shutDown_ flag makes it run
 * once and tells the window handlers to stop recording changes.
 */
#include "TformGlimmerax.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QStatusBar>

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "TApplicationEvents.h"
#include "TCompanions.h"
#include "TDetailsWindows.h"
#include "TSessionAnswers.h"
#include "HostStart.h"
#include "desktop/Bitmaps.h"
#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "TModuleMenus.h"
#include "TformDLOP.h"
#include "TformTrace.h"
#include "TStatusPanels.h"
#include "TToolWindowPlaces.h"
#include "desktop/TModule.h"
#include "engine/TProcessingClock.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
#include "show/TDesktopUndo.h"
#include "show/TProgramStore.h"
#include "show/TformProgramManager.h"
#include "show/TformSceneManager.h"
#include "show/TShowStore.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopSelection.h"

TformGlimmerax::TformGlimmerax(const QString &appDir, std::function<void(const QString &, const QString &)> progress)
    : appDir_(appDir), mainMenus_(std::make_unique<TMainMenus>(*this)), status_(std::make_unique<TStatusPanels>(*this)),
      details_(std::make_unique<TDetailsWindows>(*this)), answers_(std::make_unique<TSessionAnswers>(*this))
{
    setObjectName("TformGlimmerax");
    // Whoever installed settings earlier keeps ownership of them. Only when there are none does
    // the window make its own, and ownSettings_ then also serves as the sign of that case.
    if (!GxSettings()) {
        // Embedded uses (benchmarks) get defaults that are never written back.
        ownSettings_ = std::make_unique<TGlimmeraxSettings>();
        ownSettings_->SetDefaults();
        ownSettings_->WriteOnDestroy = false;
        SetGxSettings(ownSettings_.get());
    }
    setWindowTitle("Glimmerax");
    PrepareHost(appDir, [this] { return TformDLOP::Run(this); });
    // The session has to exist before the command objects and menus below, and desktop_ is only a
    // shortcut to the desktop it holds.
    session_ = std::make_unique<TShowSession>(this);
    session_->SetWindow(answers_.get());
    desktop_ = session_->Desktop();
    setCentralWidget(desktop_);
    // An undo changes a module's settings behind its open details window, which has to show them
    // anew.
    session_->Undo().SettingsApplied = [this](TModule *m) { details_->Refresh(m); };
    // Looks up the window's AskSaveChanges at the time of the question, so it can be replaced
    // later. While it is empty the answer is Discard, with no dialog.
    session_->AskSaveChanges = [this](const QString &text) {
        return AskSaveChanges ? AskSaveChanges(text) : TSaveAnswer::Discard;
    };

    fileCommands_ = std::make_unique<TFileCommands>(*this);
    editCommands_ = std::make_unique<TEditCommands>(*this);
    viewCommands_ = std::make_unique<TViewCommands>(*this);
    toolCommands_ = std::make_unique<TToolCommands>(*this);
    menus_ = std::make_unique<TModuleMenus>(
        this, [this](const TExternal &e, bool popup) { session_->RunCommand([&] { PlaceModule(e, popup); }); });
    // Discovery comes before the menus are built, so that the modules are known by then.
    DiscoverModules(appDir, std::move(progress));
    menus_->Build();
    mainMenus_->Build();
    status_->Build();
    connectManagerWindows();
    toolPlaces_ = new TToolWindowPlaces(this);
    toolPlaces_->Manage(&session_->Programs().ProgramManager(), "ProgramManager", 0);
    toolPlaces_->Manage(&session_->Programs().SceneManager(), "SceneManager", 1);
    AskSaveChanges = [](const QString &text) { return TMessages::AskSave("Confirmation", text); };
    // Gives an empty string when the user cancels. In save mode the suffix is added to a name
    // typed without one; in open mode the file must exist.
    AskFileName = [this](bool save, const QString &caption, const QString &filter, const QString &suffix) {
        QFileDialog dialog(this, caption, appDir_ + "/desktop", filter);
        if (save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(suffix);
        } else {
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    setWindowIcon(QIcon(GxBitmap("MAINICON")));
    toolPlaces_->RestoreMain(QSize(777, 560));
    appEvents_ = new TApplicationEvents(this);
    viewCommands_->ApplyViewSettings();
    companions_ = std::make_unique<TCompanions>(appDir);
    companions_->Start(*GxSettings());
    // Comes last, when the menus, view settings and dialog functions are all in place.
    session_->Start();
}

TformGlimmerax::~TformGlimmerax()
{
    // Does the work when the window is destroyed without having been closed; after a normal close
    // it returns at once.
    Shutdown();
    // Shutdown has already uninstalled the window's own settings, so GxSettings() may be null
    // here; the object itself still lives and is passed directly.
    companions_->Close(ownSettings_ ? ownSettings_.get() : GxSettings());
    // Leaves no function behind in DesktopText that could call into this window after it is gone.
    DesktopText::SetDlopChooser({});
}

void TformGlimmerax::connectManagerWindows()
{
    // Closing a manager window unticks its View entry. Only the user's close
    // counts: the windows also close while the program shuts down, and that
    // must not change what the next start shows.
    connect(&session_->Programs().ProgramManager(), &TformProgramManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->ProgramManager = false;
        mainMenus_->Action("actionProgramManager")->setChecked(false);
    });
    connect(&session_->Programs().SceneManager(), &TformSceneManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->SceneManager = false;
        mainMenus_->Action("actionSceneManager")->setChecked(false);
    });
    session_->Programs().SceneManager().Tell = [this](const QString &text) { statusBar()->showMessage(text, 5000); };
}

void TformGlimmerax::ShowTrace(bool on)
{
    // Keeps the menu tick right however the call came about, including from the trace window's own
    // Closed signal.
    mainMenus_->TraceAction()->setChecked(on);
    if (on && !trace_) {
        trace_ = new TformTrace(this);
        connect(trace_, &TformTrace::Closed, this, [this] { ShowTrace(false); });
        trace_->show();
    } else if (!on && trace_) {
        // The call may come from a signal of this very window, so it is deleted later, from the
        // event loop. Clearing trace_ at once lets a new one be opened in the meantime.
        trace_->deleteLater();
        trace_ = nullptr;
        status_->SetText(0, QString());
    }
}

void TformGlimmerax::updateTitle()
{
    // The null tests here and below allow a call while the window is still being built, before the
    // session or the Pause action exists.
    const QString caption = session_ ? session_->Document().Caption() : QString("Glimmerax");
    setWindowTitle(mainMenus_ && mainMenus_->PauseAction() && mainMenus_->PauseAction()->isChecked()
                       ? caption + " [PAUSED]"
                       : caption);
}

bool TformGlimmerax::OpenStartDesktop(const QString &fileName)
{
    const bool whole = session_->OpenStartDesktop(fileName, appDir_);
    // Only a desktop that was asked for by name and opened whole enters the recent files, under
    // the name the document holds.
    if (whole && !fileName.isEmpty())
        fileCommands_->NoteRecentFile(session_->Document().FileName());
    return whole;
}

TModule *TformGlimmerax::PlaceModule(const TExternal &entry, bool fromPopup)
{
    if (fromPopup) {
        // AddModule takes the vertical position first. The module is already where it belongs, so
        // the edit is reported here; a carried one below has yet to find its place.
        TModule *m = desktop_->AddModule(popupPoint_.y(), popupPoint_.x(), true, desktop_->NewModuleId(),
                                         entry.FileName);
        desktop_->Selection().SelectAll(false);
        session_->DesktopEdited();
        return m;
    }
    // From the main menu the new module follows the cursor until it is dropped.
    if (entry.Kind == mkDlop) {
        raise();
        activateWindow();
    }
    TModule *m = desktop_->AddModule(10, 300, false, desktop_->NewModuleId(), entry.FileName);
    desktop_->Selection().SelectAll(false);
    desktop_->Mouse().StartCarry(m, QPoint(0, 0));
    return m;
}

void TformGlimmerax::closeEvent(QCloseEvent *e)
{
    // A window already shut down closes without asking. Otherwise goOn stays false unless
    // MayDiscardChanges agrees, so the close is refused by default.
    bool goOn = shutDown_;
    if (!goOn)
        session_->RunCommand([&] { goOn = session_->MayDiscardChanges(); });
    if (!goOn) {
        e->ignore();
        return;
    }
    // Has to precede Shutdown, while the session is still up and the settings are still installed.
    toolPlaces_->RememberMain();
    Shutdown();
    e->accept();
}

void TformGlimmerax::Shutdown()
{
    if (shutDown_)
        return;
    // Set before anything is torn down, because the manager windows' Closed handlers test it and
    // would otherwise store them as hidden for the next start.
    shutDown_ = true;
    delete appEvents_;
    appEvents_ = nullptr;
    // The clock stops first, so that no processing runs while the session is being taken down.
    session_->StopClock();
    ShowTrace(false);
    session_->Shutdown();
    // Uninstalls only the window's own settings, and only if nobody has installed others since.
    // The object is kept, as the destructor still needs it.
    if (ownSettings_ && GxSettings() == ownSettings_.get())
        SetGxSettings(nullptr);
}

bool TformGlimmerax::BlockedByLock()
{
    // True means the caller must give up its action; the user has then already been told why.
    if (!session_->Locked())
        return false;
    answers_->TellLocked();
    return true;
}
