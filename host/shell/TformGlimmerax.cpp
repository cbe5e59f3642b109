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
#include "desktop/TBitmaps.h"
#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "TModuleMenus.h"
#include "TformDLOP.h"
#include "TformDetails.h"
#include "TformTrace.h"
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
    : appDir_(appDir), mainMenus_(std::make_unique<TMainMenus>(*this))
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
    buildStatusBar();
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
    resize(777, 560);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
        panels_[0]->clear();
    }
}

void TformGlimmerax::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    const int widths[5] = {0, 55, 40, 170, 125};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            bar->addWidget(panels_[i], 1);
        } else {
            panels_[i]->setFixedWidth(widths[i]);
            if (i <= 2)
                panels_[i]->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(panels_[i]);
        }
    }
    // The state signs sit left of the fixed panels (index 1: after panel 0,
    // the only normal widget) and show only while on.
    pausedSign_ = new QLabel("PAUSED", bar);
    pausedSign_->setObjectName("pausedSign");
    pausedSign_->setAlignment(Qt::AlignCenter);
    pausedSign_->setStyleSheet("QLabel { background: #c62828; color: white; font-weight: bold; padding: 0 6px; }");
    lockSign_ = new QLabel(QString::fromUtf8("\xF0\x9F\x94\x92 LOCKED"), bar);
    lockSign_->setObjectName("lockSign");
    lockSign_->setAlignment(Qt::AlignCenter);
    lockSign_->setStyleSheet("QLabel { background: #1565c0; color: white; font-weight: bold; padding: 0 6px; }");
    lockSign_->setToolTip("The desktop is locked against editing (Tools > Lock, F12)");
    zoomSign_ = new QLabel(bar);
    zoomSign_->setObjectName("zoomSign");
    zoomSign_->setAlignment(Qt::AlignCenter);
    zoomSign_->setToolTip("The desktop's zoom (View > Actual Size, Ctrl+0, shows it at 100 %)");
    bar->insertPermanentWidget(1, zoomSign_);
    bar->insertPermanentWidget(1, lockSign_);
    bar->insertPermanentWidget(1, pausedSign_);
    pausedSign_->hide();
    lockSign_->hide();
    zoomSign_->hide();
    const bool on = !GxSettings() || GxSettings()->StatusBar;
    mainMenus_->StatusBarAction()->setChecked(on);
    setStatusBarVisible(on);
}

void TformGlimmerax::updateTitle()
{
    const QString caption = session_ ? Document().Caption() : QString("Glimmerax");
    setWindowTitle(mainMenus_ && mainMenus_->PauseAction() && mainMenus_->PauseAction()->isChecked() ? caption + " [PAUSED]" : caption);
}

void TformGlimmerax::updateStateSigns()
{
    // The signs follow the Pause command (F10).
    const bool paused = mainMenus_->PauseAction()->isChecked();
    pausedSign_->setVisible(paused);
    lockSign_->setVisible(Locked());
    desktop_->Scroller().SetBanner(paused ? QString("PAUSED \u2014 the lights are frozen (F10 resumes)") : QString());
    updateTitle();
}

void TformGlimmerax::setStatusBarVisible(bool on)
{
    statusBar()->setVisible(on);
    mainMenus_->StatusBarAction()->setChecked(on);
}

QString TformGlimmerax::StatusText(int panel) const
{
    return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

void TformGlimmerax::ShowError(const QString &text)
{
    if (!panels_[0])
        return; // during start-up, before the status bar is built
    if (!statusBar()->isVisible()) {
        if (GxSettings())
            GxSettings()->StatusBar = true;
        setStatusBarVisible(true);
    }
    panels_[0]->setText(text);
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
    if (mainMenus_->ContextModule() == module)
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
    panels_[2]->setText(port);
    panels_[3]->setText(portName);
    panels_[4]->setText(moduleName);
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
    panels_[0]->setText("processing time = " + QString::number(ms, 'g', QLocale::FloatingPointShortest) + " ms");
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
