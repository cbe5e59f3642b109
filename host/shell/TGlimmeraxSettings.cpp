#include "TGlimmeraxSettings.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "adapters/TLuaAdapter.h"
#include "desktop/TDesktopZoom.h"
#include "engine/RegularFile.h"
#include "engine/TMessages.h"
#include "settings_edit.h"

namespace {
TGlimmeraxSettings *g_settings = nullptr;

// Value names and their fields, in the order they are written.
template <typename Visitor>
void forEachValue(TGlimmeraxSettings &s, Visitor &&v)
{
    v("Interval", s.Interval);
    v("IntervalGraphics", s.IntervalGraphics);
    v("LaunchBeatscan", s.LaunchBeatscan);
    v("CloseBeatscan", s.CloseBeatscan);
    v("LaunchDmxBridge", s.LaunchDmxBridge);
    v("CloseDmxBridge", s.CloseDmxBridge);
    v("Splash", s.Splash);
    v("StartMinimized", s.StartMinimized);
    v("MinimizeToSystemTray", s.MinimizeToSystemTray);
    v("AlwaysOnTop", s.AlwaysOnTop);
    v("ShowTooltips", s.ShowTooltips);
    v("PaintUnpoweredLines", s.PaintUnpoweredLines);
    v("PaintHighlightedLines", s.PaintHighlightedLines);
    v("PaintPoweredLines", s.PaintPoweredLines);
    v("ShowHiddenModules", s.ShowHiddenModules);
    v("VisualiseDataFlow", s.VisualiseDataFlow);
    v("VisualiseUsingAllPossibleShades", s.VisualiseUsingAllPossibleShades);
    v("DisplayValues", s.DisplayValues);
    v("AlwaysFinishFades", s.AlwaysFinishFades);
    v("Lock", s.Lock);
    v("ProgramManager", s.ProgramManager);
    v("SceneManager", s.SceneManager);
    v("StatusBar", s.StatusBar);
    v("SmallPortQuery", s.SmallPortQuery);
}

// Values stored only when they differ from their defaults.
template <typename Visitor>
void forEachOptionalValue(TGlimmeraxSettings &s, Visitor &&v)
{
    const TGlimmeraxSettingsValues defaults;
    v("LuaTimeLimit", s.LuaTimeLimit, defaults.LuaTimeLimit);
    v("LuaMemoryLimit", s.LuaMemoryLimit, defaults.LuaMemoryLimit);
    v("Zoom", s.Zoom, defaults.Zoom);
    v("Theme", s.Theme, defaults.Theme);
    v("OscCommandPort", s.OscCommandPort, defaults.OscCommandPort);
}

struct Range {
    const char *name;
    int32_t low, high;
};
// Numbers that cannot work: a clock cannot run at an interval below 1 ms (Qt
// refuses it on every start), a 16-bit field cannot hold more, the limits of
// scripts need a little room. Intervals above the dialog's 500 ms still work
// and are used as stored until the dialog is confirmed.
constexpr Range kRanges[] = {
    {"Interval", 1, INT32_MAX},   {"IntervalGraphics", 1, INT32_MAX}, {"DisplayValues", 0, INT16_MAX},
    {"LuaTimeLimit", 1, 1000},    {"LuaMemoryLimit", 1, 4096},
    {"Zoom", TDesktopZoom::MinPercent, TDesktopZoom::MaxPercent},
    {"Theme", 0, 1},
    {"OscCommandPort", 0, 65535},
};

// The value brought into its range: a changed value is written back at once
// and said on standard error (so once: the next start reads it in range).
int32_t sane(TSettingsEdit &fixes, const char *name, int32_t v)
{
    int32_t used = v;
    for (const Range &r : kRanges)
        if (std::string_view(name) == r.name && (v < r.low || v > r.high))
            used = std::string_view(name) == "DisplayValues" ? TGlimmeraxSettingsValues{}.DisplayValues
                                                             : std::clamp(v, r.low, r.high);
    if (used != v) {
        std::fprintf(stderr, "glimmerax: the stored setting %s=%d is out of range; %d is used.\n", name, v, used);
        fixes.setValue(name, used);
    }
    return used;
}

// Where QSettings keeps them: it would read whatever lies there, a FIFO for ever.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Glimmerax/Glimmerax.conf";
}

// Stored whole or not at all; a failure keeps the old file and is said.
void store(TSettingsEdit &edit)
{
    QString why;
    if (!edit.Store(why))
        TMessages::Show("Error", "The settings could not be stored: " + why + "\r\nThe settings file keeps what it held before.",
                        TMessageIcon::Error);
}

// Every value is a 32-bit number; a value that is not one keeps the default.
bool readNumber(const QSettings &q, const char *name, int32_t &out)
{
    if (!q.contains(name))
        return false;
    bool ok = false;
    const int v = q.value(name).toInt(&ok);
    if (ok)
        out = v;
    return ok;
}
// A window's place as stored: "x,y,width,height"; anything else is no place.
QRect rectFromText(const QString &text)
{
    const QStringList v = text.split(',');
    if (v.size() != 4)
        return QRect();
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = v[i].trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    return n[2] > 0 && n[3] > 0 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

QString rectText(const QRect &r)
{
    return QString("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

TGlimmeraxSettings *GxSettings()
{
    return g_settings;
}

void SetGxSettings(TGlimmeraxSettings *settings)
{
    g_settings = settings;
    SetGxViewOptions(settings);
    SetGxShowOptions(settings);
}

TGlimmeraxSettings::TGlimmeraxSettings()
{
    SetDefaults();
    Read();
}

TGlimmeraxSettings::~TGlimmeraxSettings()
{
    if (WriteOnDestroy)
        Write();
    if (g_settings == this) {
        g_settings = nullptr;
        SetGxViewOptions(nullptr);
        SetGxShowOptions(nullptr);
    }
}

void TGlimmeraxSettings::SetDefaults()
{
    static_cast<TGlimmeraxSettingsValues &>(*this) = TGlimmeraxSettingsValues{};
}

void TGlimmeraxSettings::Read()
{
    const QString problem = RegularFile::Problem(settingsFile(), RegularFile::SettingsFileLimit);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "glimmerax: %s The settings are neither read nor written.\n", qPrintable(problem));
        WriteOnDestroy = false;
        TLuaAdapter::SetLimits(LuaTimeLimit, LuaMemoryLimit);
        return;
    }
    // Read only: what is mended goes through fixes, stored whole.
    const QSettings q(settingsFile(), QSettings::IniFormat);
    TSettingsEdit fixes(settingsFile());
    if (q.allKeys().isEmpty()) {
        TLuaAdapter::SetLimits(LuaTimeLimit, LuaMemoryLimit);
        return; // nothing stored yet: the defaults stay
    }
    PaintPoweredLines = false; // never restored: off at every start
    const auto read = [&](const char *name, auto &field) {
        if (std::string_view(name) == "PaintPoweredLines")
            return;
        int32_t v = 0;
        if (readNumber(q, name, v))
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                std::is_same_v<std::remove_reference_t<decltype(field)>, bool> ? v != 0 : sane(fixes, name, v));
    };
    forEachValue(*this, read);
    forEachOptionalValue(*this, [&](const char *name, int32_t &field, int32_t) { read(name, field); });
    TLuaAdapter::SetLimits(LuaTimeLimit, LuaMemoryLimit);
    RecentFiles = q.value("RecentFiles").toStringList().mid(0, MaxRecentFiles);
    for (const QString &key : q.allKeys()) {
        if (!key.startsWith("ToolWindows/"))
            continue;
        const QString name = key.mid(int(std::strlen("ToolWindows/")));
        if (name.contains('/'))
            continue;
        if (const QRect r = rectFromText(q.value(key).toString()); r.isValid())
            ToolWindowPlaces[name] = r;
    }
    MainWindowPlace = rectFromText(q.value("MainWindow").toString());
    MainWindowMaximized = q.value("MainWindowMaximized").toInt() != 0;
    // Older value names, converted once.
    int32_t old = 0;
    if (readNumber(q, "DisplayDataValues", old)) {
        fixes.remove("DisplayDataValues");
        if (old != 0)
            DisplayValues = 512;
    }
    if (readNumber(q, "DisplayDMXValues", old)) {
        fixes.remove("DisplayDMXValues");
        if (old != 0)
            DisplayValues = 256;
    }
    if (fixes.Changed())
        store(fixes);
}

void TGlimmeraxSettings::Write() const
{
    TSettingsEdit q(settingsFile());
    forEachValue(const_cast<TGlimmeraxSettings &>(*this), [&](const char *name, auto &field) {
        q.setValue(name, static_cast<int>(field));
    });
    forEachOptionalValue(const_cast<TGlimmeraxSettings &>(*this), [&](const char *name, int32_t &field, int32_t byDefault) {
        if (field != byDefault || q.contains(name))
            q.setValue(name, field);
    });
    if (!RecentFiles.isEmpty() || q.contains("RecentFiles"))
        q.setValue("RecentFiles", RecentFiles);
    for (const auto &[name, r] : ToolWindowPlaces)
        q.setValue("ToolWindows/" + name, rectText(r));
    if (MainWindowPlace.isValid()) {
        q.setValue("MainWindow", rectText(MainWindowPlace));
        q.setValue("MainWindowMaximized", MainWindowMaximized ? 1 : 0);
    }
    store(q);
}
