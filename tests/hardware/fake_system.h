// A temporary root for the port driver: the running kernel's module index
// naming ppdev, an empty loaded-module table, and a modprobe that records its
// calls and loads or unloads ppdev in that table. Nothing reaches the real
// system.
#pragma once

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace gxtest {

class FakeSystem {
public:
    FakeSystem();
    std::string Root() const { return dir_.path().toStdString(); }
    std::string BootList() const { return Root() + "/etc/modules-load.d/glimmerax-ppdev.conf"; }
    std::string KernelModules() const; // lib/modules/<release>
    // Every modprobe call so far ("ppdev", "-r ppdev"), then forgets them.
    std::vector<std::string> TakeCalls() const;
    bool Loaded() const;
    void SetLoaded(bool loaded) const;
    // Makes modprobe fail (exit 1) from now on.
    void BreakModprobe() const;
    // Runs portdrv with the arguments; answers its exit code and standard error.
    int RunPortdrv(const std::vector<std::string> &arguments, std::string *errors = nullptr) const;

private:
    QTemporaryDir dir_;
};

} // namespace gxtest
