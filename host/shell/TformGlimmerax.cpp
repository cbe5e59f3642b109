#include "TformGlimmerax.h"

#include "engine/TErrorReports.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QLocale>
#include <QStatusBar>

#include <cstdio>

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "TApplicationEvents.h"
#include "TCompanions.h"
#include "TDiscovery.h"
#include "desktop/TBitmaps.h"
#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "TModuleMenus.h"
#include "TformDLOP.h"
#include "TformDetails.h"
#include "TformTrace.h"
#include "TToolWindowPlaces.h"
#include "adapters/ModuleAdapters.h"
#include "show/DesktopXmlFile.h"
#include "engine/GxError.h"
#include "engine/THostRequests.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "gx_common.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
#include "show/TDesktopUndo.h"
#include "show/TProgramStore.h"
#include "show/TformProgramManager.h"
#include "show/TformSceneManager.h"
#include "show/TShowStore.h"

TformGlimmerax::TformGlimmerax(const QString &appDir, std::function<void(const QString &, const QString &)> progress)
    : appDir_(appDir)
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
    DesktopText::SetAppDir(appDir);
    RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
    DesktopText::SetDlopChooser([this] { return TformDLOP::Run(this); });
    desktop_ = new TDesktopView(this, this);
    setCentralWidget(desktop_);
    undo_ = std::make_unique<TDesktopUndo>(*desktop_);
    undo_->Recorded = [this] { store_->ForgetStoreUndo(); };
    undo_->Applied = [this] { document_->SetModified(true); };
    undo_->Failed = [this](const QString &text) { ReportError(text); };
    undo_->SettingsApplied = [this](TModule *m) {
        for (TformDetails *d : details_)
            if (d->Module() == m)
                d->Refresh();
    };
    clock_ = std::make_unique<TProcessingClock>(
        [this] { Tick(); }, [] { return GxSettings() ? GxSettings()->Interval : 10; });
    defaultStore_ = std::make_unique<TShowStore>();
    store_ = defaultStore_.get();
    wireDocument();
    programStore_ = std::make_unique<TProgramStore>(desktop_, this);
    programStore_->DesktopFileName = [this] { return document_->FileName(); };
    programStore_->SaveDesktop = [this] { return FileSave(); };
    SetShowStore(programStore_.get());
    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, [this] { ServeLoadTimer(); });

    menus_ = std::make_unique<TModuleMenus>(
        this, [this](const TExternal &e, bool popup) { RunCommand([&] { PlaceModule(e, popup); }); });
    TDiscovery discovery(GxRegistry(), appDir);
    discovery.Progress = std::move(progress);
    if (GxRegistry().Entries().empty())
        discovery.DiscoverAll();
    menus_->Build();
    buildMenus();
    buildStatusBar();
    connectManagerWindows();
    toolPlaces_ = new TToolWindowPlaces(this);
    toolPlaces_->Manage(&programStore_->ProgramManager(), "ProgramManager", 0);
    toolPlaces_->Manage(&programStore_->SceneManager(), "SceneManager", 1);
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
    ApplyViewSettings();
    companions_ = std::make_unique<TCompanions>(appDir);
    companions_->Start(*GxSettings());
    TErrorReports::SetHandler([this](const QString &text) { ReportError(text); });
    ClockInit();
    clock_->Start();
}

TformGlimmerax::~TformGlimmerax()
{
    Shutdown();
    companions_->Close(ownSettings_ ? ownSettings_.get() : GxSettings());
    DesktopText::SetDlopChooser({});
}

void TformGlimmerax::SetShowStore(TShowStore *store)
{
    store_ = store ? store : defaultStore_.get();
    // Scenes and programs change what a save writes, but are no desktop edit
    // (the Scene Manager takes back its own Store).
    store_->Changed = [this] {
        if (!shutDown_)
            document_->SetModified(true);
    };
    wireDocument();
}

void TformGlimmerax::wireDocument()
{
    document_ = std::make_unique<TDesktopDocument>(*desktop_, *this, *store_);
    document_->CaptionChanged = [this](const QString &) { updateTitle(); };
    document_->Restarted = [this] { undo_->Reset(); };
}

void TformGlimmerax::connectManagerWindows()
{
    // Closing a manager window unticks its View entry. Only the user's close
    // counts: the windows also close while the program shuts down, and that
    // must not change what the next start shows.
    connect(&programStore_->ProgramManager(), &TformProgramManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->ProgramManager = false;
        Action("actionProgramManager")->setChecked(false);
    });
    connect(&programStore_->SceneManager(), &TformSceneManager::Closed, this, [this] {
        if (shutDown_)
            return;
        GxSettings()->SceneManager = false;
        Action("actionSceneManager")->setChecked(false);
    });
}

void TformGlimmerax::DesktopEdited()
{
    if (shutDown_)
        return;
    document_->SetModified(true);
    undo_->Edited();
}

bool TformGlimmerax::MayDiscardChanges()
{
    if (!document_->Modified() || !AskSaveChanges)
        return true;
    switch (AskSaveChanges("Save changes to " + document_->DisplayName() + "?")) {
    case TSaveAnswer::Save: return FileSave();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: break;
    }
    return false;
}

void TformGlimmerax::ShowTrace(bool on)
{
    traceAction_->setChecked(on);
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
    statusBarAction_->setChecked(on);
    setStatusBarVisible(on);
}

void TformGlimmerax::updateTitle()
{
    const QString caption = document_ ? document_->Caption() : QString("Glimmerax");
    setWindowTitle(pauseAction_ && pauseAction_->isChecked() ? caption + " [PAUSED]" : caption);
}

void TformGlimmerax::updateStateSigns()
{
    // The signs follow the Pause command (F10).
    const bool paused = pauseAction_->isChecked();
    pausedSign_->setVisible(paused);
    lockSign_->setVisible(Locked());
    desktop_->SetBanner(paused ? QString("PAUSED \u2014 the lights are frozen (F10 resumes)") : QString());
    updateTitle();
}

void TformGlimmerax::SetPause(bool on)
{
    clock_->SetPaused(on);
    pauseAction_->setChecked(on);
    updateStateSigns();
}

void TformGlimmerax::setStatusBarVisible(bool on)
{
    statusBar()->setVisible(on);
    statusBarAction_->setChecked(on);
}

QString TformGlimmerax::StatusText(int panel) const
{
    return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

void TformGlimmerax::ReportError(const QString &text)
{
    if (!TMessages::Interactive())
        std::fprintf(stderr, "glimmerax: %s\n", qPrintable(QString(text).replace("\r\n", " ")));
    if (!statusBar()->isVisible()) {
        if (GxSettings())
            GxSettings()->StatusBar = true;
        setStatusBarVisible(true);
    }
    panels_[0]->setText(QString(text).replace("\r\n", " "));
}

bool TformGlimmerax::RunCommand(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const EGlimmerax &e) {
        ReportError(QString::fromStdString(e.display()));
    } catch (const std::exception &e) {
        ReportError(QString("Exception: ") + e.what());
    }
    return false;
}

void TformGlimmerax::Tick()
{
    THostRequests &rq = THostRequests::Instance();
    rq.FadeTimeReport = -1;
    RunCommand([this] { desktop_->Pass(); });
    if (store_->AutoAdvanceDue())
        rq.NextScene = true;
    if (rq.NextScene) {
        rq.NextScene = false;
        RunCommand([this] { store_->NextScene(); });
    }
    // An armed timer is left running: restarting it every tick would put the
    // request off for as long as the ticks outpace it.
    if ((rq.Program.Pending || !rq.PendingDesktop.isEmpty()) && !loadTimer_.isActive()) {
        loadTimer_.setInterval(GxSettings() ? GxSettings()->Interval : 10);
        loadTimer_.start();
    }
    if (rq.FadeTimeReport != rq.FadeTimeOverride)
        rq.FadeTimeOverride = rq.FadeTimeReport;
}

void TformGlimmerax::ServeLoadTimer()
{
    loadTimer_.stop();
    // A question asked while serving runs an event loop in which the timer fires
    // again; the requests wait for the next firing after this one.
    if (servingLoadTimer_)
        return;
    servingLoadTimer_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{servingLoadTimer_};
    THostRequests &rq = THostRequests::Instance();
    if (rq.Program.Pending) {
        // A program request goes first; a desktop request waits for a later firing.
        rq.Program.Pending = false;
        const int value = rq.Program.Value;
        const bool absolute = rq.Program.Absolute;
        RunCommand([&] { store_->SelectProgram(value, absolute); });
        return;
    }
    const QString name = rq.PendingDesktop;
    rq.PendingDesktop.clear();
    if (!name.isEmpty() && QFileInfo(name).isFile()) {
        RunCommand([&] {
            if (!MayDiscardChanges())
                return;
            CloseAllDetails();
            document_->OpenDesktop(name);
        });
    }
}

QStringList TformGlimmerax::StartDesktopCandidates(const QString &fileName) const
{
    if (QFileInfo(fileName).isAbsolute())
        return {fileName};
    return {QDir::current().absoluteFilePath(fileName), QDir(appDir_).absoluteFilePath(fileName)};
}

bool TformGlimmerax::OpenStartDesktop(const QString &fileName)
{
    if (fileName.isEmpty()) {
        RunCommand([this] { document_->NewDesktop(); });
        return true;
    }
    const QStringList candidates = StartDesktopCandidates(fileName);
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile()) {
            bool whole = false;
            RunCommand([&] { whole = document_->OpenDesktop(QFileInfo(path).absoluteFilePath()); });
            if (whole)
                NoteRecentFile(path);
            return whole;
        }
    RunCommand([this] { document_->NewDesktop(); });
    TMessages::Show("Error", "The desktop file was not found:\r\n" + candidates.join("\r\n"), TMessageIcon::Error);
    return false;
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
    desktop_->StartCarry(m, QPoint(0, 0));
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
            document_->SetModified(true);
            undo_->SettingsEdited(m, before);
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
    if (contextModule_ == module)
        closeContextMenu();
    for (auto it = details_.begin(); it != details_.end(); ++it)
        if ((*it)->Module() == module) {
            TformDetails *d = *it;
            details_.erase(it);
            delete d;
            break;
        }
}

void TformGlimmerax::ModuleRemoving(TModule *module)
{
    undo_->ModuleRemoving(module);
    RunCommand([&] { store_->ModuleRemoving(module); });
    DesktopEdited();
}

void TformGlimmerax::FileNew()
{
    if (!MayDiscardChanges())
        return;
    CloseAllDetails();
    document_->NewDesktop();
}

void TformGlimmerax::FileOpen()
{
    if (!MayDiscardChanges())
        return;
    CloseAllDetails();
    const QString name = AskFileName(false, "Open", "Glimmerax files (*.gxd)", "gxd");
    if (!name.isEmpty() && document_->OpenDesktop(name))
        NoteRecentFile(name);
}

bool TformGlimmerax::FileSave()
{
    CloseAllDetails();
    if (document_->FileName().isEmpty())
        return FileSaveAs();
    document_->SaveDesktopAs(document_->FileName());
    NoteRecentFile(document_->FileName());
    return true;
}

bool TformGlimmerax::FileSaveAs()
{
    CloseAllDetails();
    const QString name = AskFileName(true, "Save As", "Glimmerax files (*.gxd)", "gxd");
    if (name.isEmpty())
        return false;
    document_->SaveDesktopAs(name);
    NoteRecentFile(name);
    return true;
}

void TformGlimmerax::StopClock()
{
    clock_->Stop();
}

void TformGlimmerax::StartClock()
{
    clock_->Start();
}

bool TformGlimmerax::Locked() const
{
    return GxSettings() && GxSettings()->Lock;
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
    menus_->Popup->popup(desktop_->GlobalFromCanvas(at));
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
    TErrorReports::SetHandler({});
    delete appEvents_;
    appEvents_ = nullptr;
    loadTimer_.stop();
    clock_->Stop(); // never started again
    ShowTrace(false);
    desktop_->BeginUpdate();
    CloseAllDetails();
    store_->Reset();
    desktop_->Clear();
    GxRegistry().UnloadAll();
    GxRegistry().Clear(); // a later main window discovers afresh
    if (ownSettings_ && GxSettings() == ownSettings_.get())
        SetGxSettings(nullptr);
}
