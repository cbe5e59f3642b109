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

#include "TDiscovery.h"
#include "TGlimmeraxSettings.h"
#include "TMessages.h"
#include "TModuleMenus.h"
#include "TformDetails.h"
#include "TformTrace.h"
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
    setWindowTitle("Glimmerax");
    DesktopText::SetAppDir(appDir);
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
    resize(777, 560);
    TErrorReports::SetHandler([this](const QString &text) { ReportError(text); });
    ClockInit();
    clock_->Start();
}

TformGlimmerax::~TformGlimmerax()
{
    Shutdown();
}

void TformGlimmerax::SetShowStore(TShowStore *store)
{
    store_ = store ? store : defaultStore_.get();
    document_ = std::make_unique<TDesktopDocument>(*desktop_, *this, *store_);
    document_->CaptionChanged = [this](const QString &caption) { setWindowTitle(caption); };
}

void TformGlimmerax::buildMenus()
{
    QMenu *file = menuBar()->addMenu("&File");
    file->addAction("&New", QKeySequence("Ctrl+N"), this, [this] { RunCommand([this] { FileNew(); }); });
    file->addAction("&Open...", QKeySequence("Ctrl+O"), this, [this] { RunCommand([this] { FileOpen(); }); });
    file->addAction("&Save", QKeySequence("Ctrl+S"), this, [this] { RunCommand([this] { FileSave(); }); });
    file->addAction("Save &As...", this, [this] { RunCommand([this] { FileSaveAs(); }); });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });

    QMenu *view = menuBar()->addMenu("&View");
    statusBarAction_ = view->addAction("&Status Bar", this, [this](bool on) {
        if (GxSettings())
            GxSettings()->StatusBar = on;
        setStatusBarVisible(on);
    });
    statusBarAction_->setCheckable(true);
    buildShowMenus(view);

    for (QMenu *m : {menus_->Input, menus_->Process, menus_->Output, menus_->Components, menus_->Dlop,
                     menus_->Lua}) {
        menuBar()->addMenu(m);
        m->menuAction()->setVisible(TModuleMenus::HasEntries(m));
    }

    QMenu *tools = menuBar()->addMenu("&Tools");
    pauseAction_ = tools->addAction("&Pause", QKeySequence(Qt::Key_F10), this,
                                    [this](bool on) { clock_->SetPaused(on); });
    pauseAction_->setCheckable(true);

    QMenu *help = menuBar()->addMenu("&Help");
    traceAction_ = help->addAction("Show Trace", this, [this](bool on) { ShowTrace(on); });
    traceAction_->setCheckable(true);
    traceAction_->setVisible(false);
    help->menuAction()->setVisible(false); // nothing visible in it yet
}

void TformGlimmerax::buildShowMenus(QMenu *view)
{
    // View entries that show and hide the two managers; closing a manager unticks it.
    auto toggle = [this, view](const QString &caption, Qt::Key key, QWidget *window, bool TGlimmeraxSettingsValues::*flag) {
        QAction *a = view->addAction(caption, QKeySequence(key), this, [window, flag](bool on) {
            if (GxSettings())
                GxSettings()->*flag = on;
            window->setVisible(on);
        });
        a->setCheckable(true);
        a->setChecked(!GxSettings() || GxSettings()->*flag);
        if (a->isChecked() && TMessages::Interactive())
            window->show();
        return a;
    };
    TformProgramManager *programs = &programStore_->ProgramManager();
    TformSceneManager *scenes = &programStore_->SceneManager();
    QAction *p = toggle("&Program Manager", Qt::Key_F5, programs, &TGlimmeraxSettingsValues::ProgramManager);
    QAction *s = toggle("S&cene Manager", Qt::Key_F6, scenes, &TGlimmeraxSettingsValues::SceneManager);
    connect(programs, &TformProgramManager::Closed, this, [p] { p->trigger(); });
    connect(scenes, &TformSceneManager::Closed, this, [s] { s->trigger(); });

    // F2, F3 and F4 reach the Scene Manager from here through a hidden menu.
    QMenu *hidden = menuBar()->addMenu("Scene Manager");
    hidden->addAction("New", QKeySequence(Qt::Key_F2), this, [this, scenes] { RunCommand([scenes] { scenes->Add(); }); });
    hidden->addAction("Store", QKeySequence(Qt::Key_F3), this, [this, scenes] { RunCommand([scenes] { scenes->Store(); }); });
    hidden->addAction("Recall", QKeySequence(Qt::Key_F4), this,
                      [this, scenes] { RunCommand([scenes] { scenes->RecallSelected(); }); });
    hidden->menuAction()->setVisible(false);
    addActions(hidden->actions());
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
    QPoint at(300, 10);
    if (fromPopup)
        at = popupPoint_;
    TModule *m = desktop_->AddModule(at.y(), at.x(), true, desktop_->NewModuleId(), entry.FileName);
    desktop_->SelectAll(false);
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
    loadTimer_.stop();
    clock_->Stop(); // never started again
    ShowTrace(false);
    desktop_->BeginUpdate();
    CloseAllDetails();
    store_->Reset();
    desktop_->Clear();
    GxRegistry().UnloadAll();
    GxRegistry().Clear(); // a later main window discovers afresh
}
