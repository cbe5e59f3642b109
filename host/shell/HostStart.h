// What every run of the host sets up before its show: the program's folder for
// desktop files, the module adapters, the question for a retired DLOP module,
// and the module libraries found in the program's folder. The main window and
// a headless run share it.
#pragma once

#include <QString>

#include <functional>

// dlopChooser: asks which DLOP plug-in takes a retired one's place.
void PrepareHost(const QString &appDir, std::function<QString()> dlopChooser);
// Discovers the module libraries unless the registry already holds some.
// progress: splash progress (label, text) while discovering.
void DiscoverModules(const QString &appDir, std::function<void(const QString &, const QString &)> progress = {});
