// The header of a Lua script module: the format version, then the input and
// output declarations that give the module its ports. A file without a header
// gets the default one (eight inputs, eight outputs).
#pragma once

#include <QString>
#include <QStringList>

#include "engine/TMessages.h"

struct TLuaHeader {
    QStringList inputs;  // port names in order
    QStringList outputs;
    // Set when the header cannot be used: the module then has no ports.
    QString message;
    QString caption;
    TMessageIcon icon = TMessageIcon::None;
};

// The default header for a script named fileName.
QStringList DefaultLuaHeader(const QString &fileName);
// Reads the header of the script text (the file's lines).
TLuaHeader ParseLuaHeader(QStringList lines, const QString &fileName);
