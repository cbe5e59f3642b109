// Text helpers the engine and its adapters share with the file formats.
#pragma once

#include <QString>
#include <QStringList>

// Splits text into lines at CR LF, LF or CR; a final line break adds no line.
QStringList SplitLines(const QString &text);

// The longest line the files of a show may hold: a module's settings and scene
// texts are at most 65535 characters, so a far longer line is no line the
// program wrote, and reading it on would only cost memory.
constexpr qsizetype MaxLineLength = 1 << 20;
// The number (from 1) of the first line of text longer than limit, or 0. One
// pass, nothing copied.
qsizetype FirstLongLine(const QString &text, qsizetype limit = MaxLineLength);
