/*
 * Turns a desktop into pipe-separated text and back, and supplies the module creation and the
 * loading scope that the XML reader shares. The text holds a header, the module count, one line
 * per module and then the links of each module, which name their targets by position. Reading
 * creates the modules first and connects them afterwards, since a link may point to a later
 * module. Format errors travel as CorruptFile and end in a message box, while a missing extension
 * leaves as EGlimmerax.
 */
#include "DesktopTextFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

#include "engine/GxError.h"
#include "engine/SavedFile.h"
#include "engine/LoadGuard.h"
#include "LoadIds.h"
#include "engine/RegularFile.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "engine/TMessages.h"
#include "desktop/TDesktopWiring.h"

namespace DesktopText {

namespace {
std::function<QString()> g_dlopChooser;
QString g_appDir;

// Ends the reading with an "Error" message box.
struct CorruptFile {
    QString message;
};

int intOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
} // namespace

void SetDlopChooser(std::function<QString()> chooser)
{
    g_dlopChooser = std::move(chooser);
}

void SetAppDir(const QString &appDir)
{
    g_appDir = appDir;
}

// The fields are file name, top, left, id, fade exclusion, hidden, colour with title, an empty
// one, and settings. An out_bars.dll at x 40, y 25 with id 123, default colour and title and the
// settings "l" gives out_bars.dll|25|40|123|||,||l. Note that top comes before left.
QString ModuleLine(const TModule &m, bool withId)
{
    const QString colour = m.Color() == TModule::clBtnFace ? QString() : QString::number(m.Color());
    const QString title = m.Title() == m.DefaultName() ? QString() : m.Title();
    const QPoint at = m.Place();
    QStringList f;
    f << m.FileName() << QString::number(at.y()) << QString::number(at.x()) << (withId ? m.Id() : QString())
      << (m.ExcludeFromFade ? "1" : "") << (m.Hidden() ? "1" : "") << colour + "," + title << QString()
      << QString::fromStdString(m.SaveSettings());
    return f.join('|');
}

QString ModuleLines(const TDesktopView &desktop, bool selectedOnly, bool withIds)
{
    QString out;
    for (const TModule *m : desktop.Modules())
        if (!selectedOnly || m->Selected())
            out += ModuleLine(*m, withIds) + "\r\n";
    return out;
}

// Targets are stored as zero-based positions, so module lines and link sections must keep the same
// desktop order. An unwired output still gets a blank line, because the reader counts lines.
QString DesktopText(const TDesktopView &desktop)
{
    QString out = Header + "\r\n" + QString::number(desktop.Count()) + "\r\n";
    out += trimRight(ModuleLines(desktop, false, true)) + "\r\n";
    bool lost = false;
    for (const TModule *m : desktop.Modules()) {
        out += QString::number(m->OutputCount()) + "\r\n";
        for (int o = 1; o <= m->OutputCount(); ++o) {
            const TOutput *port = m->Output(o);
            if (port->Connected()) {
                const int t = desktop.IndexOf(port->Target());
                if (t >= 0) {
                    out += QString::number(t) + "|" + QString::number(port->TargetInput()) + "\r\n";
                    continue;
                }
                // The target is not in this desktop: the output is written as unwired, and one
                // warning follows after the loop.
                lost = true;
            }
            out += "\r\n";
        }
    }
    if (lost)
        TMessages::Show("Warning", "There was a problem with saving the file,\r\nsome information may be lost!",
                        TMessageIcon::Error);
    return out;
}

void SaveDesktopText(const TDesktopView &desktop, const QString &fileName)
{
    const QByteArray bytes = DesktopText(desktop).toUtf8();
    SavedFile::Write(fileName, bytes);
}

bool LoadDesktopText(TDesktopView &desktop, const QString &fileName)
{
    const QByteArray bytes = RegularFile::Read(fileName, RegularFile::ShowFileLimit);
    return LoadDesktopFromText(desktop, QString::fromUtf8(bytes));
}

namespace {
// p is the index of the first link section. A section is a count line followed by that many output
// lines, so p advances by count + 1 per module. The lines "2", "3|1" and a blank one connect
// output 1 to input 1 of the fourth module and leave output 2 free.
void readLinks(TDesktopView &desktop, const QStringList &lines, const std::vector<TModule *> &created, int p)
{
    for (TModule *module : created) {
        if (p >= lines.size())
            throw CorruptFile{"Corrupt file: missing module link specification!"};
        const int count = intOr(lines.at(p), 0);
        for (int k = 1; k <= count; ++k) {
            ++p;
            if (p >= lines.size())
                throw CorruptFile{"Corrupt file: missing module output link specification!"};
            const QString line = lines.at(p);
            if (line.isEmpty())
                continue;
            const QStringList parts = line.split('|');
            bool okT = false, okI = false;
            const int t = parts.value(0).toInt(&okT);
            const int i = parts.value(1).toInt(&okI);
            if (!okT || !okI)
                throw CorruptFile{"Corrupt file: invalid module output link specification!"};
            if (k > module->OutputCount())
                throw CorruptFile{"Corrupt file: the module contains specifications for more output links than "
                                  "exist in the module!"};
            // Positions count from the desktop's first module, so they fit only if the desktop was
            // empty before the load. A target or input out of range drops the link without an
            // error.
            if (t >= 0 && t < desktop.Count()) {
                TModule *target = desktop.Modules()[static_cast<size_t>(t)];
                if (i >= 1 && i <= target->InputCount())
                    desktop.Wiring().ConnectLoaded(module, k, target, i);
            }
        }
        ++p;
    }
}
} // namespace

// CorruptFile is caught inside the scope, so the modules built so far stay and the scope closes as
// after a normal load. EGlimmerax passes through to the caller.
bool LoadDesktopFromText(TDesktopView &desktop, const QString &text)
{
    LoadingScope loading(desktop);
    try {
        if (const qsizetype longLine = FirstLongLine(text))
            throw CorruptFile{QString("Corrupt file: line %1 is longer than %2 characters!")
                                  .arg(longLine)
                                  .arg(MaxLineLength)};
        const QStringList lines = SplitLines(text);
        if (lines.isEmpty())
            throw CorruptFile{"Corrupt file: file is empty!"};
        if (lines.size() == 1)
            throw CorruptFile{"Corrupt file: invalid line count!"};
        if (lines.at(0) != Header)
            throw CorruptFile{"Corrupt file: invalid file format!"};
        const int n = intOr(lines.at(1), 0);
        if (n <= 0)
            return true;
        std::vector<TModule *> created;
        for (int k = 0; k < n; ++k) {
            if (k + 2 >= lines.size())
                throw CorruptFile{"Corrupt file: missing module specification!"};
            created.push_back(CreateModuleFromLine(desktop, lines.at(k + 2), false, 0, 0));
        }
        // Module k stands at line index k + 2, so with 3 modules the links start at index 5.
        readLinks(desktop, lines, created, n + 2);
        return true;
    } catch (const CorruptFile &c) {
        TMessages::Show("Error", c.message, TMessageIcon::Error);
        return false;
    }
}

void MapRetiredName(QString &fileName, QString &settings, const QString &appDir)
{
    if (fileName == "in_stereosound.dll") {
        fileName = "in_sound.dll";
        settings = ",4096";
    } else if (fileName == "out_leftbars.dll") {
        fileName = "out_bars.dll";
        settings = "l";
    } else if (fileName == "out_rightbars.dll") {
        fileName = "out_bars.dll";
        settings = "r";
    } else if (fileName == "out_bigcaption.dll") {
        fileName = "out_caption.dll";
    } else if (fileName == "proc_script.dll") {
        // The settings held the script's path (possibly a Windows path).
        QString name = settings;
        // lastIndexOf gives -1 without a separator, so a bare name is kept whole, and
        // C:\show\wave.lua becomes wave.lua. The module name changes only if that file exists in
        // the lua folder.
        name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
        if (!name.isEmpty() && QFileInfo(QString(appDir + "/lua/" + name)).isFile()) {
            fileName = name;
            settings.clear();
        }
    } else if (fileName == "out_plugdlop.dll") {
        // Without a chooser or after a cancel the old name stays, and CreateStoredModule then
        // throws unless the registry knows it.
        const QString chosen = g_dlopChooser ? g_dlopChooser() : QString();
        if (!chosen.isEmpty())
            fileName = chosen;
    }
}

// The number of exceptions in flight is taken here and compared in the destructor. A load run
// while another exception is unwinding is therefore not mistaken for a failed one: 1 before and 1
// after is a normal end.
LoadingScope::LoadingScope(TDesktopView &desktop)
    : desktop_(desktop), canvas_(desktop.Canvas()), unwinding_(std::uncaught_exceptions())
{
    canvas_->hide();
    desktop_.BeginUpdate();
    LoadIds::Open(desktop_);
}

LoadingScope::~LoadingScope()
{
    LoadIds::Close(desktop_);
    if (std::uncaught_exceptions() > unwinding_) {
        // The load failed: what it made is about to be freed before the event
        // loop has run. Every new panel has a polish request queued, and freeing
        // an object searches the whole queue for its own, so they go first, in
        // one pass (a panel is polished when it is shown anyway).
        QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    }
    desktop_.EndUpdate();
    canvas_->show();
}

// Callers add offset and position as 64-bit numbers, since an int sum could overflow: 2147483647 +
// 10 arrives here intact and comes out as 1048576.
int ClampPosition(qint64 position)
{
    return static_cast<int>(std::clamp<qint64>(position, -MaxPosition, MaxPosition));
}

// The load limit and the registry are checked before anything is added, so these two refusals
// leave no half-made module in the desktop.
TModule *CreateStoredModule(TDesktopView &desktop, const StoredModule &stored)
{
    LoadGuard::CountModule();
    if (!GxRegistry().Find(stored.fileName))
        throw EGlimmerax(QString("This desktop depends on the \"%1\" extension. Please\r\nmake sure it is "
                                 "available, restart the program and try again.")
                             .arg(stored.fileName)
                             .toStdString());
    const QString id = stored.id.trimmed().isEmpty() ? LoadIds::Fresh(desktop) : stored.id;
    TModule *m = desktop.AddModule(ClampPosition(stored.top), ClampPosition(stored.left), false, id,
                                   stored.fileName);
    // Recorded at once, so that later modules of the same load find this id taken.
    LoadIds::Add(desktop, m->Id());
    m->SetSelected(stored.selected);
    m->ExcludeFromFade = stored.excludeFromFade;
    m->SetHidden(stored.hidden);
    if (stored.colour)
        m->SetColor(*stored.colour);
    if (!stored.title.isEmpty()) {
        m->SetTitle(stored.title);
        m->Layout();
    }
    const QByteArray bytes = stored.settings.toUtf8();
    // The ports follow the record after open has been given the settings and before the return,
    // because the link readers then compare with OutputCount and InputCount.
    m->Ops().open(m->Record(), bytes.constData());
    m->Ports().FollowRecord();
    return m;
}

TModule *CreateModuleFromLine(TDesktopView &desktop, const QString &line, bool selected, int offsetLeft,
                              int offsetTop)
{
    QStringList f = line.split('|');
    while (f.size() < 9)
        f << QString();
    StoredModule stored;
    stored.fileName = f.at(0);
    // The settings are the line's last field: a "|" in them (Fixture's
    // "universe|address|maker|model|mode") belongs to them.
    stored.settings = f.mid(8).join('|');
    MapRetiredName(stored.fileName, stored.settings, g_appDir);
    stored.id = f.at(3);
    stored.top = ClampPosition(qint64(offsetTop) + intOr(f.at(1), 10));
    stored.left = ClampPosition(qint64(offsetLeft) + intOr(f.at(2), 10));
    stored.selected = selected;
    // Text of whatever kind in the field sets the flag; ModuleLine writes "1" or nothing.
    stored.excludeFromFade = !f.at(4).isEmpty();
    stored.hidden = !f.at(5).isEmpty();
    std::string field7 = f.at(6).toStdString();
    // "255,Left wall" gives colour 255 and title "Left wall". Without a comma the whole field is
    // the colour and the title stays empty.
    const auto comma = field7.find(',');
    const QString colour = QString::fromStdString(field7.substr(0, comma)).trimmed();
    const std::string rest = comma == std::string::npos ? std::string() : field7.substr(comma + 1);
    stored.title = QString::fromStdString(rest.substr(0, rest.find(','))).trimmed();
    if (!colour.isEmpty())
        stored.colour = intOr(colour, TModule::clBtnFace);
    // Tested after MapRetiredName, so a line naming out_bigcaption.dll is covered too: the
    // settings "Hello,12" give the title "Hello".
    if (stored.title.isEmpty() && stored.fileName == "out_caption.dll")
        stored.title = stored.settings.section(',', 0, 0).trimmed();
    return CreateStoredModule(desktop, stored);
}

} // namespace DesktopText
