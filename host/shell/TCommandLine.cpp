#include "TCommandLine.h"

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
           "a file name without a folder is looked up in the program's folder.\n"
           "\n"
           "Options:\n"
           "  --headless   run the show without a screen: no windows are shown, messages go\n"
           "               to standard error, SIGINT or SIGTERM stops it cleanly\n"
           "  /M           start with the main window minimised\n"
           "  --help, -h   show this help\n";
}
