#include "TCommandLine.h"

#include <QtGlobal>

TCommandLine TCommandLine::Parse(const QStringList &arguments)
{
    TCommandLine c;
    for (const QString &a : arguments) {
        if (a.compare("/M", Qt::CaseInsensitive) == 0) {
            c.Minimized = true;
        } else if (a == "--headless") {
            c.Headless = true;
        } else if (a == "--help" || a == "-h") {
            c.Help = true;
        } else if (a.startsWith('-')) {
            c.Unknown << a;
        } else if (c.DesktopFile.isEmpty()) {
            c.DesktopFile = a;
        }
    }
    return c;
}

QString TCommandLine::Usage()
{
    return "Usage: glimmerax [options] [desktop.gxd]\n"
           "\n"
           "Glimmerax light controller. Without a desktop file a new desktop is started;\n"
           "a relative file name is looked up in the current folder, then in the\n"
           "program's folder. Headless, a desktop that is missing or does not load\n"
           "whole ends the program with status 1.\n"
           "\n"
           "Options:\n"
           "  --headless   run the show without a screen: no windows are shown, messages go\n"
           "               to standard error, SIGINT, SIGTERM or SIGHUP stops it cleanly\n"
           "  /M           start with the main window minimised\n"
           "  --help, -h   show this help\n";
}

bool TCommandLine::DisplayAvailable()
{
    // The first platform of the list, without its options ("xcb:option;wayland").
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(';', 0, 0).section(':', 0, 0);
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform == "xcb")
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    return true; // offscreen, minimal, vnc, eglfs, linuxfb ... need no display server
}
