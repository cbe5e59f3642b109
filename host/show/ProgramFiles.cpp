/*
 * Turns programs into lines of text and back, and derives the names of their files from the
 * desktop file's name. A program is a first line with name and fade time, then one section per
 * scene: a scene line, its module lines and an empty line. FormatProgram writes this layout, and
 * ParseProgram and RemoveModuleLines walk it, so the three must change together.
 */
#include "ProgramFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "DesktopTextFile.h"
#include "engine/GxError.h"
#include "engine/SavedFile.h"
#include "engine/RegularFile.h"

namespace ProgramFiles {

namespace {

// With "gxp", "a/show.old" becomes "a/show.gxp" and "a.b/show" becomes "a.b/show.gxp"; a file name
// that starts with a dot is kept whole and only added to.
QString withExtension(const QString &desktopFile, const QString &extension)
{
    const QFileInfo info(desktopFile);
    const QString suffix = info.suffix();
    QString base = desktopFile;
    // A dot inside a folder name is not an extension.
    if (!suffix.isEmpty() && !info.fileName().startsWith('.') && info.fileName().contains('.'))
        base.chop(suffix.size() + 1);
    return base + "." + extension;
}

int32_t toInt(const QString &text, int32_t fallback)
{
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The part after the first "|" up to the next one.
QString field(const QString &line, int index)
{
    return line.section('|', index, index);
}

} // namespace

QString ProgramListFileName(const QString &desktopFile)
{
    return withExtension(desktopFile, "gxp");
}

QString ProgramFileName(const QString &desktopFile, int number)
{
    // 7 gives "007", while 1234 is wider than the padding and stays "1234".
    return withExtension(desktopFile, QString("%1").arg(number, 3, 10, QChar('0')));
}

QString ProgramFileName(const QString &desktopFile, const QString &number)
{
    return ProgramFileName(desktopFile, ProgramNumber(number));
}

QStringList ReadLines(const QString &fileName)
{
    const QString text = QString::fromUtf8(RegularFile::Read(fileName, RegularFile::ShowFileLimit));
    // Zero means that no line is too long; any other result is the line number put into the
    // message.
    if (const qsizetype longLine = FirstLongLine(text))
        throw EFOpenError(QString("Cannot open file \"%1\". Line %2 is longer than %3 characters.")
                              .arg(fileName)
                              .arg(longLine)
                              .arg(MaxLineLength)
                              .toStdString());
    return DesktopText::SplitLines(text);
}

void WriteLines(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    SavedFile::Write(fileName, bytes);
}

void CopyFile(const QString &from, const QString &to)
{
    const QByteArray bytes = RegularFile::Read(from, RegularFile::ShowFileLimit);
    SavedFile::Write(to, bytes);
}

int ProgramNumber(const QString &entry)
{
    // Nine digits fit an int (999999999 at most); ten might not.
    if (entry.isEmpty() || entry.size() > 9)
        return -1;
    // Checked by hand because toInt would also take a sign or spaces, as in "+5".
    for (QChar c : entry)
        if (c < '0' || c > '9')
            return -1;
    return entry.toInt();
}

QString FreeProgramNumber(const QStringList &numbers)
{
    // Entries "0", "1" and "3" give "2"; an empty list gives "0".
    for (int n = 0;; ++n)
        if (!numbers.contains(QString::number(n)))
            return QString::number(n);
}

TProgramText ParseProgram(const QStringList &lines)
{
    TProgramText program;
    if (lines.isEmpty())
        return program;
    program.Name = FirstField(lines[0]);
    // A missing or unreadable fade time counts as 0, and 40000 is cut to 32767.
    program.FadeTime = std::clamp<int32_t>(toInt(field(lines[0], 1), 0), 0, 32767);
    int i = 1;
    while (i < lines.size()) {
        TScene scene;
        scene.Name = FirstField(lines[i]);
        scene.FadeTime = toInt(field(lines[i], 1), 0);
        // Without a readable third field the scene gets -1 here, not 0.
        scene.AdvanceAfter = toInt(field(lines[i], 2), -1);
        ++i;
        for (; i < lines.size() && !lines[i].isEmpty(); ++i) {
            // Split at the first bar only, so a module's text may hold more bars. Ids and texts
            // grow together and share an index.
            const int bar = lines[i].indexOf('|');
            scene.ModuleIds << (bar < 0 ? lines[i] : lines[i].left(bar));
            scene.ModuleTexts << (bar < 0 ? QString() : lines[i].mid(bar + 1));
        }
        if (i < lines.size())
            ++i; // the empty line that ends the scene
        program.Scenes.push_back(std::move(scene));
    }
    return program;
}

QStringList FormatProgram(const QString &name, int fadeTime, const std::vector<const TScene *> &scenes)
{
    QStringList lines{name + "|" + QString::number(fadeTime)};
    for (const TScene *s : scenes) {
        // Joined, never formatted: a name may hold "%1".
        lines << s->Name + "|" + QString::number(s->FadeTime) + "|" + QString::number(s->AdvanceAfter);
        // value(k) gives an empty text if there are fewer texts than ids.
        for (int k = 0; k < s->ModuleIds.size(); ++k)
            lines << s->ModuleIds[k] + "|" + s->ModuleTexts.value(k);
        // Written after the last scene too; without it ParseProgram would take the next scene line
        // for a module line.
        lines << QString();
    }
    return lines;
}

QString FirstField(const QString &line)
{
    return line.section('|', 0, 0);
}

QString RenamedFirstLine(const QString &oldLine, const QString &name)
{
    // "Old|250" renamed to "New" gives "New|250"; a line without a bar gives "New|0".
    const int bar = oldLine.indexOf('|');
    return name + "|" + (bar < 0 ? QString("0") : oldLine.mid(bar + 1));
}

bool RemoveModuleLines(QStringList &lines, const QString &id)
{
    bool removed = false;
    // Starts behind the program line. Scene lines are stepped over uncompared, so a scene named
    // like the id stays.
    int i = 1;
    while (i < lines.size()) {
        ++i; // the scene line
        while (i < lines.size() && !lines[i].isEmpty()) {
            if (FirstField(lines[i]) == id) {
                // The next line slides into place i, so i must not move on.
                lines.removeAt(i);
                removed = true;
            } else {
                ++i;
            }
        }
        ++i; // the empty line
    }
    return removed;
}

} // namespace ProgramFiles
