/*
 * Hands the program's folder and the callbacks on to the desktop file code and the adapters, and
 * fills the process-wide registry by discovery.
 */
#include "HostStart.h"

#include "TDiscovery.h"
#include "adapters/ModuleAdapters.h"
#include "engine/TModuleRegistry.h"
#include "show/DesktopTextFile.h"
#include "show/DesktopXmlFile.h"

void PrepareHost(const QString &appDir, std::function<QString()> dlopChooser)
{
    DesktopText::SetAppDir(appDir);
    RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
    DesktopText::SetDlopChooser(std::move(dlopChooser));
}

void DiscoverModules(const QString &appDir, std::function<void(const QString &, const QString &)> progress)
{
    TDiscovery discovery(GxRegistry(), appDir);
    discovery.Progress = std::move(progress);
    // Any entry counts, so one added by other means also keeps discovery from running.
    if (GxRegistry().Entries().empty())
        discovery.DiscoverAll();
}
