// The files of the program store beside a desktop file: the program list
// (".gxp") and one program file per program number (".000", ".012", ".1234").
// Text files with CR LF line ends, always written whole through a temporary file
// that is renamed over the old one.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "TScene.h"

namespace ProgramFiles {

// D with its extension replaced by ".gxp".
QString ProgramListFileName(const QString &desktopFile);
// D with its extension replaced by the number, padded to three digits.
QString ProgramFileName(const QString &desktopFile, int number);
QString ProgramFileName(const QString &desktopFile, const QString &number);

// All lines of a text file. Throws EFOpenError when it cannot be read.
QStringList ReadLines(const QString &fileName);
// Writes the lines, each ending in CR LF, replacing the file only once the
// whole text is on disk. Throws EFCreateError; the old file then stays.
void WriteLines(const QString &fileName, const QStringList &lines);
// Copies a file through the same safe write.
void CopyFile(const QString &from, const QString &to);

// A program list entry as a program number: decimal digits only, else -1.
int ProgramNumber(const QString &entry);
// The smallest non-negative number whose text is not among the entries.
QString FreeProgramNumber(const QStringList &numbers);

struct TProgramText {
    QString Name;
    int FadeTime = 0; // 0..32767
    std::vector<TScene> Scenes;
};

// Reads a program file's lines (at least one). A scene line with nothing after it
// gives a scene without module entries.
TProgramText ParseProgram(const QStringList &lines);
// The lines of a program file.
QStringList FormatProgram(const QString &name, int fadeTime, const std::vector<const TScene *> &scenes);
// The part of a line before its first "|".
QString FirstField(const QString &line);
// Line 1 with a new name and the rest of the old line kept.
QString RenamedFirstLine(const QString &oldLine, const QString &name);
// Deletes every module line of the id from the scene sections; answers whether
// any went.
bool RemoveModuleLines(QStringList &lines, const QString &id);

} // namespace ProgramFiles
