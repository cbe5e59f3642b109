// The desktop text file (".gxd"): module lines in desktop order, then one link
// section per module. Also the module line that the text clipboard reuses and
// the mapping of retired extension names.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/TextLines.h"
#include "engine/LoadGuard.h"

class TDesktopView;
class TModule;
class QWidget;

namespace DesktopText {

inline const QString Header = QStringLiteral("Glimmerax|1.0");

// The nine-field line of one module.
QString ModuleLine(const TModule &module, bool withId);
// Lines of all (or the selected) modules in desktop order, each ending in CR LF.
QString ModuleLines(const TDesktopView &desktop, bool selectedOnly, bool withIds);

// The whole file's text.
QString DesktopText(const TDesktopView &desktop);
// Writes through a temporary file renamed over the old one, so a crash or a full
// disk never leaves half a desktop. Throws EFCreateError when it cannot.
void SaveDesktopText(const TDesktopView &desktop, const QString &fileName);

// Reads a desktop file into the (cleared) desktop; answers whether the whole
// file was read. Corrupt files stop with an "Error" message box and keep what
// was built; a missing extension or a second DLOP raises EGlimmerax. An
// unreadable file raises EFOpenError.
bool LoadDesktopText(TDesktopView &desktop, const QString &fileName);
// The same from text already read.
bool LoadDesktopFromText(TDesktopView &desktop, const QString &text);

// Creates one module from a module line and appends it.
TModule *CreateModuleFromLine(TDesktopView &desktop, const QString &line, bool selected, int offsetLeft,
                              int offsetTop);

// What a stored module carries, whatever the file format.
struct StoredModule {
    QString fileName;
    QString id;        // empty: a fresh id
    int top = 0;       // offsets already added
    int left = 0;
    bool selected = false;
    bool excludeFromFade = false;
    bool hidden = false;
    std::optional<int32_t> colour; // 0x00BBGGRR; none: the default colour
    QString title;                 // empty: the default name
    QString settings;
};
// Creates the module (clock stopped, the one-DLOP rule), appends it, applies the
// stored state and opens it with its settings. Throws EGlimmerax, also when the
// load may create no more modules or a stop was requested.
TModule *CreateStoredModule(TDesktopView &desktop, const StoredModule &stored);

// Hides a desktop and holds its painting while a loader fills it; shows it again
// however the loading ends. Bounds the load (LoadGuard).
class LoadingScope {
public:
    explicit LoadingScope(TDesktopView &desktop);
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    TDesktopView &desktop_;
    QWidget *canvas_;
    int unwinding_; // exceptions in flight when the scope opened
    LoadGuard::Scope guard_; // one load, however deep its components go
};

// Module positions a file may give, either way from the corner: far beyond any
// screen, and far from where sizes computed from them overflow.
constexpr qint64 MaxPosition = 1 << 20;
// A stored position brought into that range (a hand-edited file may hold any).
int ClampPosition(qint64 position);

// Maps a retired extension name; may replace the settings. appDir is the
// program's folder (its lua/ folder is searched).
void MapRetiredName(QString &fileName, QString &settings, const QString &appDir);

// Asked when a desktop names the retired DLOP module: answers the chosen DLOP's
// file name, or an empty text when cancelled. Unset = cancelled.
void SetDlopChooser(std::function<QString()> chooser);
// The folder the retired-name mapping searches (the program's folder).
void SetAppDir(const QString &appDir);

// Splits text into lines at CR LF, LF or CR; a final line break adds no line.
using ::SplitLines;

} // namespace DesktopText
