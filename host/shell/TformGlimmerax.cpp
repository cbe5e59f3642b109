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
#include "engine/TBitmaps.h"
#include "TGlimmeraxSettings.h"
#include "TMessages.h"
#include "TModuleMenus.h"
#include "TformDLOP.h"
#include "TformDetails.h"
#include "TformTrace.h"
#include "adapters/ModuleAdapters.h"
#include "engine/GxError.h"
#include "engine/THostRequests.h"
#include "engine/TModule.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "gx_common.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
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
    RegisterModuleAdapters();
    DesktopText::SetDlopChooser([this] { return TformDLOP::Run(this); });
    desktop_ = new TDesktopView(this, this);
    setCentralWidget(desktop_);
    clock_ = std::make_unique<TProcessingClock>(
        [this] { Tick(); }, [] { return GxSettings() ? GxSettings()->Interval : 10; });
    defaultStore_ = std::make_unique<TShowStore>();
    store_ = defaultStore_.get();
    document_ = std::make_unique<TDesktopDocument>(*desktop_, *this, *store_);
    document_->CaptionChanged = [this](const QString &caption) { setWindowTitle(caption); };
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
    // Closing a manager window unticks its View entry.
    connect(&programStore_->ProgramManager(), &TformProgramManager::Closed, this, [this] {
        GxSettings()->ProgramManager = false;
        Action("actionProgramManager")->setChecked(false);
    });
    connect(&programStore_->SceneManager(), &TformSceneManager::Closed, this, [this] {
        GxSettings()->SceneManager = false;
        Action("actionSceneManager")->setChecked(false);
    });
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
    document_ = std::make_unique<TDesktopDocument>(*desktop_, *this, *store_);
    document_->CaptionChanged = [this](const QString &caption) { setWindowTitle(caption); };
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
    const bool on = !GxSettings() || GxSettings()->StatusBar;
    statusBarAction_->setChecked(on);
    setStatusBarVisible(on);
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
    if (rq.Program.Pending || !rq.PendingDesktop.isEmpty()) {
        loadTimer_.setInterval(GxSettings() ? GxSettings()->Interval : 10);
        loadTimer_.start();
    }
    if (rq.FadeTimeReport != rq.FadeTimeOverride)
        rq.FadeTimeOverride = rq.FadeTimeReport;
}

void TformGlimmerax::ServeLoadTimer()
{
    loadTimer_.stop();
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
        CloseAllDetails();
        RunCommand([&] { document_->OpenDesktop(name); });
    }
}

void TformGlimmerax::OpenStartDesktop(const QString &fileName)
{
    if (fileName.isEmpty()) {
        RunCommand([this] { document_->NewDesktop(); });
        return;
    }
    QString path = fileName;
    if (!fileName.contains('/'))
        path = appDir_ + "/" + fileName;
    if (QFileInfo(path).isFile())
        RunCommand([&] { document_->OpenDesktop(QFileInfo(path).absoluteFilePath()); });
    else
        RunCommand([this] { document_->NewDesktop(); });
}

TModule *TformGlimmerax::PlaceModule(const TExternal &entry, bool fromPopup)
{
    if (fromPopup) {
        TModule *m = desktop_->AddModule(popupPoint_.y(), popupPoint_.x(), true, desktop_->NewModuleId(),
                                         entry.FileName);
        desktop_->SelectAll(false);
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
        connect(window, &TformDetails::Closed, this, [this](TformDetails *d) {
            std::erase(details_, d);
            d->deleteLater();
            d->Release();
        });
        details_.push_back(window);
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
    RunCommand([&] { store_->ModuleRemoving(module); });
}

void TformGlimmerax::FileNew()
{
    CloseAllDetails();
    document_->NewDesktop();
}

void TformGlimmerax::FileOpen()
{
    CloseAllDetails();
    const QString name = QFileDialog::getOpenFileName(this, "Open", appDir_ + "/desktop",
                                                      "Glimmerax files (*.gxd)");
    if (!name.isEmpty())
        document_->OpenDesktop(name);
}

bool TformGlimmerax::FileSave()
{
    CloseAllDetails();
    if (document_->FileName().isEmpty())
        return FileSaveAs();
    document_->SaveDesktopAs(document_->FileName());
    return true;
}

bool TformGlimmerax::FileSaveAs()
{
    CloseAllDetails();
    QFileDialog dialog(this, "Save As", appDir_ + "/desktop", "Glimmerax files (*.gxd)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("gxd");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    document_->SaveDesktopAs(dialog.selectedFiles().first());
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
    menus_->Popup->popup(desktop_->Canvas()->mapToGlobal(at));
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
