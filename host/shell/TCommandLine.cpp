/*
 * Turns the argument list into option fields in one pass from left to right, holds the help text,
 * and judges from the environment whether a display can be reached. A malformed or unknown option
 * goes to Unknown and parsing carries on, so the caller decides what to do about it. When an
 * option with a port is repeated, the last valid one counts.
 */
#include "TCommandLine.h"

#include <QtGlobal>

TCommandLine TCommandLine::Parse(const QStringList &arguments)
{
    TCommandLine c;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == "--remote" || a.startsWith("--remote=")) {
            // The port is optional: a next argument of digits alone is the port.
            const bool joined = a.startsWith("--remote=");
            // The 9 is the length of "--remote=". Past the end of the list, value() gives an empty
            // string, so a trailing "--remote" simply has no port.
            const QString next = joined ? a.mid(9) : arguments.value(i + 1);
            bool number = !next.isEmpty();
            for (const QChar ch : next)
                number = number && ch.isDigit();
            // At most five digits are converted, so toInt cannot overflow; a longer number leaves
            // 0, which the range checks below refuse. "--remote 70000" is reported as unknown,
            // while "--remote show.gxd" asks for the configured port and leaves the name for the
            // next pass.
            const int port = number && next.size() <= 5 ? next.toInt() : 0;
            if (joined && (port < 1 || port > 65535)) {
                c.Unknown << a;
                continue;
            }
            // The number is consumed even when it is out of range, or the next pass would take it
            // for the desktop file.
            if (number && !joined)
                ++i;
            if (number && (port < 1 || port > 65535)) {
                c.Unknown << a + " " + next;
                continue;
            }
            c.RemotePort = number ? port : 0;
        } else if (a == "--osc" || a.startsWith("--osc=")) {
            // Unlike --remote, the port is required here: the next argument is consumed whatever
            // it holds, and an empty value at the end of the list fails in toInt.
            const QString value = a == "--osc" ? (i + 1 < arguments.size() ? arguments[++i] : QString()) : a.mid(6);
            bool ok = false;
            const int port = value.toInt(&ok);
            if (ok && port >= 1 && port <= 65535)
                c.OscPort = port;
            else
                c.Unknown << "--osc " + value;
        } else if (a.compare("/M", Qt::CaseInsensitive) == 0) {
            c.Minimized = true;
        } else if (a == "--headless") {
            c.Headless = true;
        } else if (a == "--help" || a == "-h") {
            c.Help = true;
        } else if (a == "--version") {
            c.Version = true;
        } else if (a.startsWith('-')) {
            c.Unknown << a;
        } else if (c.DesktopFile.isEmpty()) {
            // The first plain argument wins; later ones are dropped without an entry in Unknown.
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
           "  --remote [PORT]  switch the remote page on for this run, on PORT or the\n"
           "               port of the settings (a PIN must be set in Configuration)\n"
           "  /M           start with the main window minimised\n"
           "  --osc PORT   take the host's OSC commands on UDP port PORT for this run\n"
           "               (/glimmerax/scene/next, /glimmerax/scene/recall N,\n"
           "               /glimmerax/program/select N, /glimmerax/pause 0|1)\n"
           "  --version    show the version number\n"
           "  --help, -h   show this help\n"
           "\n"
           "Environment:\n"
           "  GLIMMERAX_AUDIO_FILE=FILE  play a sound file (WAV, FLAC, ...) in real time,\n"
           "               looping, as the default recording device\n"
           "  GLIMMERAX_PARPORT_EMU=DIR  an emulated parallel port LPT1 in DIR/parport0\n"
           "\n"
           "Files:\n"
           "  ~/.config/Glimmerax/Glimmerax.conf  the settings\n"
           "\n"
           "Exit status: 0 on a normal end, 1 when the program could not start or a\n"
           "headless desktop did not load whole.\n";
}

bool TCommandLine::DisplayAvailable()
{
    // The first platform of the list, without its options ("xcb:option;wayland").
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(';', 0, 0).section(':', 0, 0);
    // Only the variables are looked at; no connection is tried. With "xcb:option;wayland" the
    // platform is "xcb", so DISPLAY must be set even when WAYLAND_DISPLAY is. With no platform
    // named, either server will do.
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
