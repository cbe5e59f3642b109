// Reading the files a show is made of without trusting what lies at a path: a
// FIFO would block the main thread, /dev/zero never ends, a huge file would eat
// the memory. Only regular files (checked on the opened descriptor, so a swap
// after a check changes nothing) up to a size fitting their kind are read.
#pragma once

#include <QByteArray>
#include <QString>

namespace RegularFile {

// Size limits by kind of file.
constexpr qint64 ShowFileLimit = 64LL << 20;   // desktops, components, pastes, programs
constexpr qint64 ScriptFileLimit = 4LL << 20;  // Lua scripts
constexpr qint64 SettingsFileLimit = 1LL << 20; // the settings file

// The whole file. Throws EFOpenError naming the file when it cannot be opened,
// is not a regular file or holds more than limit bytes.
QByteArray Read(const QString &path, qint64 limit);

// Why the file at path would be refused, or an empty text when it is a regular
// file within the limit (or does not exist).
QString Problem(const QString &path, qint64 limit);

} // namespace RegularFile
