/*
 * Ties desktop, clock, document, undo and store together and drives them from two timers. The
 * clock's Tick runs a pass over the desktop, takes at most one scene step and arms the load timer
 * when a program or desktop request is waiting; ServeLoadTimer then serves one request per firing.
 * Edits reach DesktopEdited, which marks the document modified and informs the undo. Commands that
 * may raise go through RunCommand, so that an error is reported and the show runs on. The calls
 * that only a window can answer are passed on, and do nothing without one.
 */
#include "TShowSession.h"

#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#include "TDesktopDocument.h"
#include "TDesktopUndo.h"
#include "TProgramStore.h"
#include "TShowOptions.h"
#include "TShowStore.h"
#include "engine/GxError.h"
#include "engine/TErrorReports.h"
#include "engine/THostRequests.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "gx_common.h"

namespace {
// The clock is given this function, not a number, and Tick calls it again whenever it arms the
// load timer, so that timer follows a changed Interval.
int clockInterval()
{
    return GxShowOptions() ? GxShowOptions()->Interval : 10;
}
} // namespace

// The callbacks look up document_ and store_ when they run, not when they are set. That lets the
// undo be wired before either exists, and keeps the callbacks valid when SetShowStore later puts
// others in their place.
TShowSession::TShowSession(QWidget *parent)
{
    desktop_ = new TDesktopView(parent, this);
    undo_ = std::make_unique<TDesktopUndo>(*desktop_);
    undo_->Recorded = [this] { store_->ForgetStoreUndo(); };
    undo_->Applied = [this] { document_->SetModified(true); };
    undo_->Failed = [this](const QString &text) { ReportError(text); };
    clock_ = std::make_unique<TProcessingClock>([this] { Tick(); }, clockInterval);
    defaultStore_ = std::make_unique<TShowStore>();
    store_ = defaultStore_.get();
    wireDocument();
    programStore_ = std::make_unique<TProgramStore>(desktop_, parent);
    programStore_->DesktopFileName = [this] { return document_->FileName(); };
    programStore_->SaveDesktop = [this] { return saveDesktop(); };
    SetShowStore(programStore_.get());
    AskSaveChanges = [](const QString &text) { return TMessages::AskSave("Confirmation", text); };
    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(10);
    QObject::connect(&loadTimer_, &QTimer::timeout, [this] { ServeLoadTimer(); });
}

TShowSession::~TShowSession()
{
    Shutdown();
    // The view goes before what it reports to (headless it has no parent).
    delete desktop_;
}

// The document holds a reference to its store, so a new store needs a new document. A reference
// taken from Document() before this call must not be used after it.
void TShowSession::SetShowStore(TShowStore *store)
{
    store_ = store ? store : defaultStore_.get();
    // Scenes and programs change what a save writes, but are no desktop edit
    // (the Scene Manager takes back its own Store).
    store_->Changed = [this] {
        // Shutdown resets the store too; a change reported from then on is no user edit.
        if (!shutDown_)
            document_->SetModified(true);
    };
    wireDocument();
}

void TShowSession::wireDocument()
{
    document_ = std::make_unique<TDesktopDocument>(*desktop_, *this, *store_);
    document_->CaptionChanged = [this](const QString &) {
        if (window_)
            window_->CaptionChanged();
    };
    document_->Restarted = [this] { undo_->Reset(); };
}

// The error handler is set before the clock starts, so errors reported during the start already
// arrive here. A clock that did not start raises an error to the caller.
void TShowSession::Start()
{
    TErrorReports::SetHandler([this](const QString &text) { ReportError(text); });
    ClockInit();
    clock_->Start();
    if (!clock_->StartFailure().empty())
        throw EGlimmerax(clock_->StartFailure(), "EOutOfResources");
}

// The order matters. The flag comes first, so that edits reported while the desktop is cleared are
// ignored; then timer and clock stop, so that no tick meets a half-cleared desktop. The modules go
// before their libraries are unloaded, since their code lives there.
void TShowSession::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    TErrorReports::SetHandler({});
    loadTimer_.stop();
    clock_->Stop(); // never started again
    desktop_->BeginUpdate();
    if (window_)
        window_->CloseAllDetails();
    store_->Reset();
    desktop_->Clear();
    GxRegistry().UnloadAll();
    GxRegistry().Clear(); // a later run discovers afresh
}

// True means the command ran to its end. Exceptions of other kinds than the two caught here pass
// through to the caller.
bool TShowSession::RunCommand(const std::function<void()> &command)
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

void TShowSession::ReportError(const QString &text)
{
    const QString line = QString(text).replace("\r\n", " ");
    if (!TMessages::Interactive())
        std::fprintf(stderr, "glimmerax: %s\n", qPrintable(line));
    if (window_)
        window_->ShowError(line);
}

// With the current folder /a and the program in /b, the name x gives /a/x, then /b/x; an absolute
// name gives itself alone.
QStringList TShowSession::StartDesktopCandidates(const QString &fileName, const QString &appDir)
{
    if (QFileInfo(fileName).isAbsolute())
        return {fileName};
    return {QDir::current().absoluteFilePath(fileName), QDir(appDir).absoluteFilePath(fileName)};
}

bool TShowSession::OpenStartDesktop(const QString &fileName, const QString &appDir)
{
    if (fileName.isEmpty()) {
        RunCommand([this] { document_->NewDesktop(); });
        return true;
    }
    const QStringList candidates = StartDesktopCandidates(fileName, appDir);
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile()) {
            // Stays false when OpenDesktop raises, since RunCommand keeps the error. The first
            // file found decides: if it fails to load, the next candidate is not tried.
            bool whole = false;
            RunCommand([&] { whole = document_->OpenDesktop(QFileInfo(path).absoluteFilePath()); });
            return whole;
        }
    RunCommand([this] { document_->NewDesktop(); });
    TMessages::Show("Error", "The desktop file was not found:\r\n" + candidates.join("\r\n"), TMessageIcon::Error);
    return false;
}

bool TShowSession::saveDesktop()
{
    if (window_)
        return window_->SaveDesktop();
    // Without a window there is no Save As to ask.
    if (document_->FileName().isEmpty())
        return false;
    document_->SaveDesktopAs(document_->FileName());
    return true;
}

// A Save that did not happen answers false like Cancel, so the changes are not dropped. Without a
// question to ask, the answer is to go on.
bool TShowSession::MayDiscardChanges()
{
    if (!document_->Modified() || !AskSaveChanges)
        return true;
    switch (AskSaveChanges("Save changes to " + document_->DisplayName() + "?")) {
    case TSaveAnswer::Save: return saveDesktop();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: break;
    }
    return false;
}

void TShowSession::Tick()
{
    THostRequests &rq = THostRequests::Instance();
    // Cleared before the pass and copied to the override at the end, so an override lasts only as
    // long as each pass reports it again. A scene recalled in this tick still reads the override
    // left by the tick before.
    rq.FadeTimeReport = -1;
    RunCommand([this] { desktop_->Pass(); });
    if (store_->AutoAdvanceDue())
        rq.NextScene = true;
    if (rq.NextScene) {
        // Cleared before the step, so that a step that raises is not tried again on every tick.
        rq.NextScene = false;
        RunCommand([this] { store_->NextScene(); });
    }
    // An armed timer is left running: restarting it every tick would put the
    // request off for as long as the ticks outpace it.
    if ((rq.Program.Pending || !rq.PendingDesktop.isEmpty()) && !loadTimer_.isActive()) {
        loadTimer_.setInterval(clockInterval());
        loadTimer_.start();
    }
    if (rq.FadeTimeReport != rq.FadeTimeOverride)
        rq.FadeTimeOverride = rq.FadeTimeReport;
}

void TShowSession::ServeLoadTimer()
{
    loadTimer_.stop();
    // A question asked while serving runs an event loop in which the timer fires
    // again; the requests wait for the next firing after this one.
    if (servingLoadTimer_)
        return;
    servingLoadTimer_ = true;
    // Clears the flag on every way out, early returns and exceptions included; left set, it would
    // block all later requests.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{servingLoadTimer_};
    THostRequests &rq = THostRequests::Instance();
    if (rq.Program.Pending) {
        // A program request goes first; a desktop request waits for a later firing.
        rq.Program.Pending = false;
        // The request is copied out and its flag cleared before the program is selected, so a new
        // request made meanwhile is kept for a later firing.
        const int value = rq.Program.Value;
        const bool absolute = rq.Program.Absolute;
        RunCommand([&] { store_->SelectProgram(value, absolute); });
        return;
    }
    // Taken out before the question is asked, so a Cancel ends the request instead of bringing the
    // question back. A name that is no file is dropped without a message.
    const QString name = rq.PendingDesktop;
    rq.PendingDesktop.clear();
    if (!name.isEmpty() && QFileInfo(name).isFile()) {
        RunCommand([&] {
            if (!MayDiscardChanges())
                return;
            if (window_)
                window_->CloseAllDetails();
            document_->OpenDesktop(name);
        });
    }
}

void TShowSession::StopClock()
{
    clock_->Stop();
}

// After Shutdown a failed start is ignored, as the run is ending anyway.
void TShowSession::StartClock()
{
    clock_->Start();
    if (!clock_->StartFailure().empty() && !shutDown_) {
        // Without its clock the show cannot go on.
        std::fprintf(stderr, "glimmerax: %s; stopping\n", clock_->StartFailure().c_str());
        QCoreApplication::exit(1);
    }
}

bool TShowSession::Locked() const
{
    return GxShowOptions() && GxShowOptions()->Lock;
}

void TShowSession::DesktopEdited()
{
    if (shutDown_)
        return;
    document_->SetModified(true);
    undo_->Edited();
}

// Comes while the module still exists. RunCommand holds back an error from the store, so the edit
// is recorded in any case.
void TShowSession::ModuleRemoving(TModule *module)
{
    undo_->ModuleRemoving(module);
    RunCommand([&] { store_->ModuleRemoving(module); });
    DesktopEdited();
}

void TShowSession::ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName)
{
    if (window_)
        window_->ShowPortStatus(port, portName, moduleName);
}

void TShowSession::OpenSettings(TModule *module)
{
    if (window_)
        window_->OpenSettings(module);
}

void TShowSession::ModuleDestroying(TModule *module)
{
    if (window_)
        window_->ModuleDestroying(module);
}

void TShowSession::DesktopPopup(const QPoint &at)
{
    if (window_)
        window_->DesktopPopup(at);
}

void TShowSession::ModuleContextMenu(TModule *module)
{
    if (window_)
        window_->ModuleContextMenu(module);
}

void TShowSession::PassStarted()
{
    if (window_)
        window_->PassStarted();
}

void TShowSession::PassEnded()
{
    if (window_)
        window_->PassEnded();
}

void TShowSession::ZoomChanged(int percent)
{
    if (window_)
        window_->ZoomChanged(percent);
}
