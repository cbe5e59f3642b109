// The running show: the desktop view, the processing clock and its tick (pass,
// scene step, requests), the document, the programs and scenes, the edit
// history, and the load timer that serves program and desktop requests. It is
// the host of its desktop; what only a window can do (status panels, details
// windows, menus, the trace) it hands to the window it is given. Without one
// (a headless run) errors go to standard error and nothing is shown.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "desktop/TDesktopView.h"
#include "engine/TMessages.h"

class TProcessingClock;
class TDesktopDocument;
class TDesktopUndo;
class TShowStore;
class TProgramStore;
class QWidget;

// What a window lends the running show.
class TShowWindow {
public:
    virtual ~TShowWindow() = default;
    // An error, for status panel 0.
    virtual void ShowError(const QString &text) = 0;
    // The document's caption changed.
    virtual void CaptionChanged() {}
    // A desktop is about to be dropped or saved: close what shows its modules.
    virtual void CloseAllDetails() {}
    // Save, with Save As when the desktop has no file yet; answers whether saved.
    virtual bool SaveDesktop() = 0;
    // The desktop's matters that only a window can show.
    virtual void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) = 0;
    virtual void OpenSettings(TModule *module) = 0;
    virtual void ModuleDestroying(TModule *module) = 0;
    virtual void DesktopPopup(const QPoint &at) = 0;
    virtual void ModuleContextMenu(TModule *module) = 0;
    virtual void PassStarted() = 0;
    virtual void PassEnded() = 0;
    // The desktop's zoom changed (percent).
    virtual void ZoomChanged(int) {}
    // An edit was refused because the desktop is locked.
    virtual void TellLocked() {}
};

class TShowSession : public TDesktopHost {
public:
    // parent: the widget the desktop view lives in (none headless); it also
    // holds the program store's manager windows, which exist only with it.
    explicit TShowSession(QWidget *parent = nullptr);
    ~TShowSession() override;
    TShowSession(const TShowSession &) = delete;
    TShowSession &operator=(const TShowSession &) = delete;

    void SetWindow(TShowWindow *window) { window_ = window; }

    TDesktopView *Desktop() const { return desktop_; }
    TProcessingClock &Clock() const { return *clock_; }
    TDesktopDocument &Document() const { return *document_; }
    TDesktopUndo &Undo() const { return *undo_; }
    TProgramStore &Programs() const { return *programStore_; }
    // The store the show talks to: the programs, or one a test set.
    TShowStore &Store() const { return *store_; }
    // Replaces the program store (programs and scenes); null: the programs.
    void SetShowStore(TShowStore *store);

    // Errors reported from anywhere come here from now on; the clock starts.
    void Start();
    // Orderly end: requests and clock stopped, desktop cleared, libraries
    // finished and unloaded. Runs once.
    void Shutdown();
    bool ShutDown() const { return shutDown_; }

    // Runs a command; an error it raises is reported.
    bool RunCommand(const std::function<void()> &command);
    // On standard error without a screen, in the window's status panel 0.
    void ReportError(const QString &text);

    // Start-up: open the desktop of the command line or a new one. A relative
    // name is looked up in the current folder, then in the program's folder.
    // Answers false, after saying why, when the named file is missing (a new
    // desktop is started) or did not load whole.
    bool OpenStartDesktop(const QString &fileName, const QString &appDir);
    // Where a command-line name is looked for, in order.
    static QStringList StartDesktopCandidates(const QString &fileName, const QString &appDir);

    // Before the desktop is dropped: with unsaved changes asks "Save changes to
    // NAME?"; answers whether to go on.
    bool MayDiscardChanges();
    // The question itself; the default asks only with a screen.
    std::function<TSaveAnswer(const QString &text)> AskSaveChanges;

    // The tick: pass, scene step, requests.
    void Tick();
    // The load timer's firing.
    void ServeLoadTimer();
    QTimer &LoadTimer() { return loadTimer_; }

    // TDesktopHost
    void StopClock() override;
    void StartClock() override;
    bool Locked() const override;
    void RefusedWhileLocked() override
    {
        if (window_)
            window_->TellLocked();
    }
    void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) override;
    void OpenSettings(TModule *module) override;
    void ModuleDestroying(TModule *module) override;
    void ModuleRemoving(TModule *module) override;
    void DesktopPopup(const QPoint &at) override;
    void ModuleContextMenu(TModule *module) override;
    void PassStarted() override;
    void PassEnded() override;
    void DesktopEdited() override;
    void ZoomChanged(int percent) override;

private:
    void wireDocument();
    bool saveDesktop();

    TShowWindow *window_ = nullptr;
    TDesktopView *desktop_;
    std::unique_ptr<TProcessingClock> clock_;
    std::unique_ptr<TShowStore> defaultStore_;
    TShowStore *store_;
    std::unique_ptr<TDesktopUndo> undo_;
    std::unique_ptr<TDesktopDocument> document_;
    std::unique_ptr<TProgramStore> programStore_;
    QTimer loadTimer_;
    bool shutDown_ = false;
    bool servingLoadTimer_ = false;
};
