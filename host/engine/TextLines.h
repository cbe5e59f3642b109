// Text helpers the engine and its adapters share with the file formats.
#pragma once

#include <QString>
#include <QStringList>

// Splits text into lines at CR LF, LF or CR; a final line break adds no line.
QStringList SplitLines(const QString &text);
