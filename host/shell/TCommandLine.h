// The host's command line: "/M" (any case) starts minimised, options begin with
// "-", and the first other argument is the desktop file.
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLine {
    bool Minimized = false;
    bool Headless = false;
    bool Help = false;
    bool Version = false;
    int OscPort = 0; // --osc PORT: the host's OSC commands on that UDP port; 0 = as configured
    // --remote [PORT]: -1 not given, 0 given without a port, else the port.
    int RemotePort = -1;
    QString DesktopFile;
    QStringList Unknown; // options not understood

    static TCommandLine Parse(const QStringList &arguments); // without the program name
    static QString Usage();
    // Whether the windowing system Qt will pick can be reached: a display server
    // named in the environment, or a platform that needs none (offscreen ...).
    static bool DisplayAvailable();
};
