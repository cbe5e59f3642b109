/*
 * Answers where the ppdev driver stands by building paths under root_ and reading the files there;
 * nothing is cached, written or loaded. Loaded and ModuleFile both rest on FindModuleLine, which
 * searches the index files in the folder KernelModules names. That folder follows the release of
 * the running kernel, even when root_ points elsewhere.
 */
#include "driver_files.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <sstream>

#include "system_root.h"

namespace gx::ports {

namespace {

bool Exists(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The relative path of ppdev in a module index ("kernel/drivers/char/ppdev.ko:
// kernel/..." in modules.dep, one path a line in modules.builtin).
bool FindModuleLine(const std::string &indexFile, std::string &relative)
{
    std::string text;
    if (!ReadSmallFile(indexFile, text))
        return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Cutting at the colon drops the dependencies, so a module that merely needs ppdev does
        // not match. A line without a colon is kept whole.
        const std::string path = line.substr(0, line.find(':'));
        const size_t slash = path.rfind('/');
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        // ppdev.ko, ppdev.ko.xz, ppdev.ko.zst ...
        if (file == "ppdev.ko" || file.rfind("ppdev.ko.", 0) == 0) {
            relative = path;
            return true;
        }
    }
    return false;
}

} // namespace

std::string TDriverFiles::BootList() const
{
    return UnderRoot(root_, "/etc/modules-load.d/glimmerax-ppdev.conf");
}

bool TDriverFiles::Installed() const
{
    return Exists(BootList());
}

std::string TDriverFiles::BootListText(bool autoStart)
{
    if (autoStart)
        return "# Glimmerax (portdrv installauto): the parallel-port device driver, loaded at boot.\n"
               "ppdev\n";
    // With the module name commented out the file still exists, so Installed answers true although
    // this list loads nothing at boot.
    return "# Glimmerax (portdrv installmanual): the parallel-port device driver, loaded on\n"
           "# demand by \"portdrv start\". Remove the \"#\" below to load it at boot.\n"
           "#ppdev\n";
}

bool TDriverFiles::Loaded() const
{
    std::string builtin;
    // A built-in driver does not show up in /proc/modules, so the built-in index is asked first.
    if (Builtin(builtin))
        return true;
    std::string text;
    if (!ReadSmallFile(UnderRoot(root_, "/proc/modules"), text))
        return false;
    std::istringstream lines(text);
    std::string line;
    // The space ends the name, so a longer module name that begins with ppdev does not match.
    while (std::getline(lines, line))
        if (line.rfind("ppdev ", 0) == 0)
            return true;
    return false;
}

std::string TDriverFiles::KernelModules() const
{
    struct utsname names {};
    uname(&names);
    return UnderRoot(root_, std::string("/lib/modules/") + names.release);
}

bool TDriverFiles::Builtin(std::string &path) const
{
    std::string relative;
    if (!FindModuleLine(KernelModules() + "/modules.builtin", relative))
        return false;
    path = KernelModules() + "/" + relative;
    return true;
}

bool TDriverFiles::ModuleFile(std::string &path) const
{
    std::string relative;
    if (FindModuleLine(KernelModules() + "/modules.dep", relative)) {
        path = KernelModules() + "/" + relative;
        return true;
    }
    // For a built-in driver the path comes from the index alone; there is no separate module to
    // load.
    return Builtin(path);
}

std::string TDriverFiles::Modprobe() const
{
    return UnderRoot(root_, "/sbin/modprobe");
}

} // namespace gx::ports
