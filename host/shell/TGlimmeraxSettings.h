// The application's settings: read from the current user's settings when the
// object is made, written back when it is freed (only then, so a program that
// ends abnormally keeps the previous settings).
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

#include "engine/TViewOptions.h"
#include "show/TShowOptions.h"

// The stored values, with their defaults (the view and show options among them).
struct TGlimmeraxSettingsValues : TViewOptions, TShowOptions {
    bool LaunchBeatscan = true;
    bool CloseBeatscan = true;
    bool LaunchDmxBridge = true;
    bool CloseDmxBridge = true;
    bool Splash = true;
    bool StartMinimized = false;
    bool MinimizeToSystemTray = false;
    bool AlwaysOnTop = false;
    bool ShowTooltips = false;
    bool ProgramManager = true;
    bool SceneManager = true;
    bool StatusBar = true;
    bool SmallPortQuery = false;
    // Limits of one Lua script run (milliseconds, MiB); stored only when changed.
    int32_t LuaTimeLimit = 5;
    int32_t LuaMemoryLimit = 64;
    // UDP port of the host's OSC commands; 0 = off. Stored only once changed.
    int32_t OscCommandPort = 0;
    // The desktop's zoom in percent; stored only once the user changed it.
    int32_t Zoom = 100;
    // The look: 0 classic (a new installation's), 1 dark; stored only once changed.
    int32_t Theme = 0;
    // Desktop files opened or saved last, newest first (at most MaxRecentFiles);
    // stored only once there are any.
    QStringList RecentFiles;
    static constexpr int MaxRecentFiles = 8;
    // Where the user last put each tool window, by the window's name.
    std::map<QString, QRect> ToolWindowPlaces;
    // The main window's client area at the last exit (its size before it was
    // maximised) and whether it was maximised; stored once there is one.
    QRect MainWindowPlace;
    bool MainWindowMaximized = false;
};

class TGlimmeraxSettings : public TGlimmeraxSettingsValues {
public:
    // Reads the stored settings (defaults where a value is missing). A number
    // outside what its control can set is brought into range, written back at
    // once and reported on standard error.
    TGlimmeraxSettings();
    // Writes every value.
    ~TGlimmeraxSettings();
    TGlimmeraxSettings(const TGlimmeraxSettings &) = delete;
    TGlimmeraxSettings &operator=(const TGlimmeraxSettings &) = delete;

    void SetDefaults();
    void Read();
    void Write() const;

    // When false the destructor writes nothing (tests that only read).
    bool WriteOnDestroy = true;
};

// The one settings object of the run; null before it is made. The host's
// start-up makes it first and frees it last.
TGlimmeraxSettings *GxSettings();
void SetGxSettings(TGlimmeraxSettings *settings);
