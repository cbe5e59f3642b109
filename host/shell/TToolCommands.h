// TToolCommands: the main window's Tools and Help commands: configuration, about, the user
// guide, the stress test.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class TformGlimmerax;
class TModule;
struct TExternal;

class TToolCommands {
public:
    explicit TToolCommands(TformGlimmerax &window) : w_(window) {}

    void OpenConfiguration(bool driverPage = false);
    void ShowAbout();
    void StressTest(int rounds = 10000);
    void ShowHelp();

private:
    TformGlimmerax &w_;
};
