// TStatusPanels: the main window's status bar. Panel 0 shows errors and the
// trace's pass time, panel 1 the Scroll Lock state, panels 2 to 4 the port
// under the mouse; the signs for pause, lock and zoom show only while on.
#pragma once

#include <QString>

class QLabel;
class TformGlimmerax;

class TStatusPanels {
public:
    explicit TStatusPanels(TformGlimmerax &window) : w_(window) {}

    void Build();
    bool Built() const { return panels_[0] != nullptr; }
    QString Text(int panel) const;
    void SetText(int panel, const QString &text);
    // An error turns the status bar on if it is off.
    void ShowError(const QString &text);
    void SetVisible(bool on);
    // The pause and lock signs (and the pause banner) from the window's state.
    void UpdateStateSigns();
    void ShowZoom(int percent);
    void UpdateScrollLockPanel();

    QLabel *PausedSign() const { return pausedSign_; }
    QLabel *LockSign() const { return lockSign_; }
    QLabel *ZoomSign() const { return zoomSign_; }

private:
    TformGlimmerax &w_;
    QLabel *panels_[5] = {};
    QLabel *pausedSign_ = nullptr;
    QLabel *lockSign_ = nullptr;
    QLabel *zoomSign_ = nullptr;
};
