#include "TGlimmeraxSettings.h"

#include <QSettings>

#include <string_view>
#include <type_traits>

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

// Every value is a 32-bit number; a value that is not one keeps the default.
bool readNumber(QSettings &q, const char *name, int32_t &out)
{
    if (!q.contains(name))
        return false;
    bool ok = false;
    const int v = q.value(name).toInt(&ok);
    if (ok)
        out = v;
    return ok;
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
    }
}

void TGlimmeraxSettings::SetDefaults()
{
    static_cast<TGlimmeraxSettingsValues &>(*this) = TGlimmeraxSettingsValues{};
}

void TGlimmeraxSettings::Read()
{
    QSettings q("Glimmerax", "Glimmerax");
    if (q.allKeys().isEmpty())
        return; // nothing stored yet: the defaults stay
    PaintPoweredLines = false; // never restored: off at every start
    forEachValue(*this, [&](const char *name, auto &field) {
        if (std::string_view(name) == "PaintPoweredLines")
            return;
        int32_t v = 0;
        if (readNumber(q, name, v))
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                std::is_same_v<std::remove_reference_t<decltype(field)>, bool> ? v != 0 : v);
    });
    // Older value names, converted once.
    int32_t old = 0;
    if (readNumber(q, "DisplayDataValues", old)) {
        q.remove("DisplayDataValues");
        if (old != 0 && !q.contains("DisplayDataValues"))
            DisplayValues = 512;
    }
    if (readNumber(q, "DisplayDMXValues", old)) {
        q.remove("DisplayDMXValues");
        if (old != 0 && !q.contains("DisplayDMXValues"))
            DisplayValues = 256;
    }
}

void TGlimmeraxSettings::Write() const
{
    QSettings q("Glimmerax", "Glimmerax");
    forEachValue(const_cast<TGlimmeraxSettings &>(*this), [&](const char *name, auto &field) {
        q.setValue(name, static_cast<int>(field));
    });
    q.sync();
}
