/*
 * Builds a throwaway system tree whose modprobe is a small shell script, and runs portdrv as a
 * child process. All state lives in files under the root, so the script and these methods work on
 * the same data: the script logs its arguments and rewrites proc/modules, Loaded reads that table,
 * and SetLoaded replaces it. A marker file decides whether the script fails.
 */
#include "fake_system.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <QProcess>
#include <QStringList>

#include <sstream>

#include "hardware_support.h"

namespace gxtest {

FakeSystem::FakeSystem()
{
    WriteFile(KernelModules() + "/modules.dep",
              "kernel/drivers/parport/parport.ko:\n"
              "kernel/drivers/char/ppdev.ko: kernel/drivers/parport/parport.ko\n");
    WriteFile(Root() + "/proc/modules", "parport 73728 0 - Live 0x0000000000000000\n");
    const std::string modprobe = Root() + "/sbin/modprobe";
    // The script finds the root from its own path. It logs before it looks for the marker, so
    // failed calls are recorded too. The ppdev row is dropped first and added again unless the
    // first argument is -r, so loading twice still leaves one row.
    WriteFile(modprobe,
              "#!/bin/sh\n"
              "root=$(dirname \"$0\")/..\n"
              "echo \"$*\" >> \"$root/modprobe.calls\"\n"
              "[ -e \"$root/modprobe.broken\" ] && exit 1\n"
              "grep -v '^ppdev ' \"$root/proc/modules\" > \"$root/proc/modules.new\"\n"
              "[ \"$1\" = -r ] || echo 'ppdev 24576 0 - Live 0x0000000000000000' >> \"$root/proc/modules.new\"\n"
              "mv \"$root/proc/modules.new\" \"$root/proc/modules\"\n");
    chmod(modprobe.c_str(), 0755);
}

std::string FakeSystem::KernelModules() const
{
    struct utsname names {};
    uname(&names);
    return Root() + "/lib/modules/" + names.release;
}

std::vector<std::string> FakeSystem::TakeCalls() const
{
    std::vector<std::string> calls;
    std::istringstream in(ReadFile(Root() + "/modprobe.calls"));
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    WriteFile(Root() + "/modprobe.calls", "");
    return calls;
}

bool FakeSystem::Loaded() const
{
    // The leading newline ties the match to the start of a row. It relies on the parport row
    // coming first, which the constructor, SetLoaded and the script all keep so.
    return ReadFile(Root() + "/proc/modules").find("\nppdev ") != std::string::npos;
}

void FakeSystem::SetLoaded(bool loaded) const
{
    WriteFile(Root() + "/proc/modules", std::string("parport 73728 0 - Live 0x0000000000000000\n") +
                                            (loaded ? "ppdev 24576 0 - Live 0x0000000000000000\n" : ""));
}

void FakeSystem::BreakModprobe() const
{
    WriteFile(Root() + "/modprobe.broken", "");
}

int FakeSystem::RunPortdrv(const std::vector<std::string> &arguments, std::string *errors) const
{
    QProcess portdrv;
    QStringList args;
    for (const std::string &a : arguments)
        args << QString::fromStdString(a);
    portdrv.start(GX_BIN_DIR "/portdrv", args);
    // A driver that cannot start or runs past 10 s answers -1 and leaves errors untouched; a crash
    // also answers -1, but with errors filled.
    if (!portdrv.waitForFinished(10000))
        return -1;
    if (errors)
        *errors = portdrv.readAllStandardError().toStdString();
    return portdrv.exitStatus() == QProcess::NormalExit ? portdrv.exitCode() : -1;
}

} // namespace gxtest
