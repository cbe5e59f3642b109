// TSessionAnswers: what the main window does for its running show: errors,
// the port under the mouse and the trace's pass time in the status bar, the
// caption, details windows, the desktop's pop-up and context menus, the zoom
// and the lock's hint.
#pragma once

#include "show/TShowSession.h"

class TformGlimmerax;

class TSessionAnswers : public TShowWindow {
public:
    explicit TSessionAnswers(TformGlimmerax &window) : w_(window) {}

    void ShowError(const QString &text) override;
    void CaptionChanged() override;
    void CloseAllDetails() override;
    bool SaveDesktop() override;
    void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) override;
    void OpenSettings(TModule *module) override;
    void ModuleDestroying(TModule *module) override;
    void DesktopPopup(const QPoint &at) override;
    void ModuleContextMenu(TModule *module) override;
    void PassStarted() override;
    void PassEnded() override;
    void ZoomChanged(int percent) override;
    void TellLocked() override;

private:
    TformGlimmerax &w_;
};
