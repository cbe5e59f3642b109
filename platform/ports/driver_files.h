// The kernel port driver (ppdev) as files: the boot-time list that marks it
// installed (and loaded at boot when its line is active), the loaded-module
// table, the kernel's module index, and the command that loads and unloads it.
// Every path lies under a root folder ("" for the real system).
#pragma once

#include <string>

namespace gx::ports {

class TDriverFiles {
public:
    explicit TDriverFiles(std::string root) : root_(std::move(root)) {}

    static constexpr const char *kModule = "ppdev";

    // /etc/modules-load.d/glimmerax-ppdev.conf
    std::string BootList() const;
    // The driver is installed: the boot-time list exists.
    bool Installed() const;
    // The list's text for a fresh installation.
    static std::string BootListText(bool autoStart);
    // ppdev is in /proc/modules or built into the kernel.
    bool Loaded() const;
    // The ppdev module file of the running kernel (from modules.dep, or the
    // built-in list); false when the kernel has none.
    bool ModuleFile(std::string &path) const;
    // /sbin/modprobe under the root.
    std::string Modprobe() const;
    // /lib/modules/<release> under the root.
    std::string KernelModules() const;

private:
    bool Builtin(std::string &path) const;
    std::string root_;
};

} // namespace gx::ports
