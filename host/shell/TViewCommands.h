// TViewCommands: the main window's View and Tools switches: data-flow display, lines, hidden
// modules, the lock, pause, fades, window settings and zoom; each stores its setting.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class TformGlimmerax;
class TModule;
struct TExternal;

class TViewCommands {
public:
    explicit TViewCommands(TformGlimmerax &window) : w_(window) {}

    void SetShowHiddenModules(bool on);
    void SetDataFlow(bool on);
    void SetAllShades(bool on);
    void ChooseDisplayScale(int scale);
    void SetLineOption(int which, bool on);
    void SetLock(bool on);
    void SetPause(bool on);
    void SetAlwaysFinishFades(bool on);
    void ApplyWindowSettings();
    void ApplyViewSettings();
    void ZoomStep(int direction);

private:
    TformGlimmerax &w_;
};
