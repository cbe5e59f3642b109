#include "TformGlimmerax.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QLocale>
#include <QStatusBar>

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "TApplicationEvents.h"
#include "TCompanions.h"
#include "HostStart.h"
#include "desktop/Bitmaps.h"
#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "TModuleMenus.h"
#include "TformDLOP.h"
#include "TformDetails.h"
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

TformGlimmerax::TformGlimmerax(const QString &appDir, std::function<void(const QString &, const QString &)> progress)
    : appDir_(appDir), mainMenus_(std::make_unique<TMainMenus>(*this)), status_(std::make_unique<TStatusPanels>(*this))
{
    setObjectName("TformGlimmerax");
    if (!GxSettings()) {
        // Embedded uses (benchmarks) get defaults that are never written back.
        ownSettings_ = std::make_unique<TGlimmeraxSettings>();
        ownSettings_->SetDefaults();
        ownSettings_->WriteOnDestroy = false;
        SetGxSettings(ownSettings_.get());
    }
    setWindowTitle("Glimmerax");
    PrepareHost(appDir, [this] { return TformDLOP::Run(this); });
    session_ = std::make_unique<TShowSession>(this);
    session_->SetWindow(this);
    desktop_ = session_->Desktop();
    setCentralWidget(desktop_);
    Undo().SettingsApplied = [this](TModule *m) {
        for (TformDetails *d : details_)
            if (d->Module() == m)
                d->Refresh();
    };
    session_->AskSaveChanges = [this](const QString &text) {
        return AskSaveChanges ? AskSaveChanges(text) : TSaveAnswer::Discard;
    };

    fileCommands_ = std::make_unique<TFileCommands>(*this);
    editCommands_ = std::make_unique<TEditCommands>(*this);
    viewCommands_ = std::make_unique<TViewCommands>(*this);
    toolCommands_ = std::make_unique<TToolCommands>(*this);
    menus_ = std::make_unique<TModuleMenus>(
        this, [this](const TExternal &e, bool popup) { RunCommand([&] { PlaceModule(e, popup); }); });
    DiscoverModules(appDir, std::move(progress));
    menus_->Build();
    mainMenus_->Build();
    status_->Build();
    connectManagerWindows();
    toolPlaces_ = new TToolWindowPlaces(this);
    toolPlaces_->Manage(&Programs().ProgramManager(), "ProgramManager", 0);
    toolPlaces_->Manage(&Programs().SceneManager(), "SceneManager", 1);
    AskSaveChanges = [](const QString &text) { return TMessages::AskSave("Confirmation", text); };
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
    session_->Start();
}

TformGlimmerax::~TformGlimmerax()
{
    Shutdown();
    companions_->Close(ownSettings_ ? ownSettings_.get() : GxSettings());
    DesktopText::SetDlopChooser({});
}

void TformGlimmerax::connectManagerWindows()
{
    // Closing a manager window unticks its View entry. Only the user's close
    // counts: the windows also close while the program shuts down, and that
    // must not change what the next start shows.
    connect(&Programs().ProgramManager(), &TformProgramManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->ProgramManager = false;
        Action("actionProgramManager")->setChecked(false);
    });
    connect(&Programs().SceneManager(), &TformSceneManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->SceneManager = false;
        Action("actionSceneManager")->setChecked(false);
    });
    Programs().SceneManager().Tell = [this](const QString &text) { statusBar()->showMessage(text, 5000); };
}

void TformGlimmerax::ShowTrace(bool on)
{
    mainMenus_->TraceAction()->setChecked(on);
    if (on && !trace_) {
        trace_ = new TformTrace(this);
        connect(trace_, &TformTrace::Closed, this, [this] { ShowTrace(false); });
        trace_->show();
    } else if (!on && trace_) {
        trace_->deleteLater();
        trace_ = nullptr;
        status_->SetText(0, QString());
    }
}

void TformGlimmerax::updateTitle()
{
    const QString caption = session_ ? Document().Caption() : QString("Glimmerax");
    setWindowTitle(mainMenus_ && mainMenus_->PauseAction() && mainMenus_->PauseAction()->isChecked()
                       ? caption + " [PAUSED]"
                       : caption);
}

bool TformGlimmerax::OpenStartDesktop(const QString &fileName)
{
    const bool whole = session_->OpenStartDesktop(fileName, appDir_);
    if (whole && !fileName.isEmpty())
        fileCommands_->NoteRecentFile(Document().FileName());
    return whole;
}

TModule *TformGlimmerax::PlaceModule(const TExternal &entry, bool fromPopup)
{
    if (fromPopup) {
        TModule *m = desktop_->AddModule(popupPoint_.y(), popupPoint_.x(), true, desktop_->NewModuleId(),
                                         entry.FileName);
        desktop_->SelectAll(false);
        DesktopEdited();
        return m;
    }
    // From the main menu the new module follows the cursor until it is dropped.
    if (entry.Kind == mkDlop) {
        raise();
        activateWindow();
    }
    TModule *m = desktop_->AddModule(10, 300, false, desktop_->NewModuleId(), entry.FileName);
    desktop_->SelectAll(false);
    desktop_->Mouse().StartCarry(m, QPoint(0, 0));
    return m;
}

void TformGlimmerax::OpenSettings(TModule *module)
{
    TformDetails *window = nullptr;
    for (TformDetails *d : details_)
        if (d->Module() == module)
            window = d;
    if (!window)
        for (TformDetails *d : details_)
            if (!d->Pinned()) {
                window = d;
                break;
            }
    if (!window) {
        window = new TformDetails(this);
        connect(window, &TformDetails::SettingsEdited, this, [this](TModule *m, const QString &before) {
            if (shutDown_)
                return;
            Document().SetModified(true);
            Undo().SettingsEdited(m, before);
        });
        connect(window, &TformDetails::Closed, this, [this](TformDetails *d) {
            std::erase(details_, d);
            d->deleteLater();
            d->Release();
        });
        details_.push_back(window);
        const int n = static_cast<int>(details_.size());
        toolPlaces_->Manage(window, QString("Details%1").arg(n), 1 + n);
    }
    window->ShowModule(module);
    if (module->Kind() != mkDlop) {
        window->show();
        window->raise();
    }
}

void TformGlimmerax::CloseAllDetails()
{
    while (!details_.empty()) {
        TformDetails *d = details_.back();
        details_.pop_back();
        delete d;
    }
}

void TformGlimmerax::ModuleDestroying(TModule *module)
{
    if (mainMenus_ && mainMenus_->ContextModule() == module)
        mainMenus_->CloseContextMenu();
    for (auto it = details_.begin(); it != details_.end(); ++it)
        if ((*it)->Module() == module) {
            TformDetails *d = *it;
            details_.erase(it);
            delete d;
            break;
        }
}

void TformGlimmerax::ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName)
{
    status_->SetText(2, port);
    status_->SetText(3, portName);
    status_->SetText(4, moduleName);
}

void TformGlimmerax::DesktopPopup(const QPoint &at)
{
    popupPoint_ = at;
    menus_->Popup->popup(desktop_->Scroller().GlobalFromCanvas(at));
}

void TformGlimmerax::PassStarted()
{
    if (!trace_)
        return;
    trace_->PassStart();
    trace_->Log("moduleAction(start)");
}

void TformGlimmerax::PassEnded()
{
    if (!trace_)
        return;
    trace_->Log("moduleAction(end)");
    const double ms = trace_->PassEnd();
    status_->SetText(0, "processing time = " + QString::number(ms, 'g', QLocale::FloatingPointShortest) + " ms");
}

void TformGlimmerax::closeEvent(QCloseEvent *e)
{
    bool goOn = shutDown_;
    if (!goOn)
        RunCommand([&] { goOn = MayDiscardChanges(); });
    if (!goOn) {
        e->ignore();
        return;
    }
    toolPlaces_->RememberMain();
    Shutdown();
    e->accept();
}

void TformGlimmerax::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    delete appEvents_;
    appEvents_ = nullptr;
    session_->StopClock();
    ShowTrace(false);
    session_->Shutdown();
    if (ownSettings_ && GxSettings() == ownSettings_.get())
        SetGxSettings(nullptr);
}

void TformGlimmerax::TellLocked()
{
    statusBar()->showMessage("Locked (F12 unlocks)", 4000);
}

bool TformGlimmerax::BlockedByLock()
{
    if (!Locked())
        return false;
    TellLocked();
    return true;
}
