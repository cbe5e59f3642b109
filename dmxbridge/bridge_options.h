// What the bridge is told: its universes and olad's port, from its settings
// (QSettings "Glimmerax" / "DmxBridge") and then from the command line, which
// overrides them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct TBridgeOptions {
    uint32_t outputUniverse = 1;
    uint32_t inputUniverse = 2;
    uint16_t olaPort = 9010;
};

struct TBridgeStart {
    TBridgeOptions options;
    bool help = false;
    QString helpText;
    // Settings or options that could not be read, one line each; the defaults
    // (or the settings) stand for them.
    QStringList warnings;
    // A command line that cannot be run at all (an unknown option).
    QString error;
};

// Reads the settings of the current QCoreApplication's organisation and
// application, then arguments (arguments[0] is the program). With --save the
// resulting options are stored as the new settings.
TBridgeStart ReadBridgeOptions(const QStringList &arguments);
