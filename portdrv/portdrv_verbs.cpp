/*
 * Turns a verb into changes to the boot list file and to the loaded module. Run picks the method,
 * and the methods build on each other: Install first calls Remove when a driver is already
 * installed, and Remove calls Stop. Start and Stop check the installed and loaded state before
 * they run the module command as a child process and wait for it. The bool helpers hand their
 * reason back in `why`, and the calling verb reports it through Fail.
 */
#include "portdrv_verbs.h"

#include "whole_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

extern char **environ;

namespace gx::portdrv {

namespace {

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

} // namespace

bool TInstaller::Run(const std::string &verb)
{
    // Compared exactly: "Start" is not "start".
    if (verb == "installauto")
        Install(true);
    else if (verb == "installmanual")
        Install(false);
    else if (verb == "remove")
        Remove();
    else if (verb == "start")
        Start();
    else if (verb == "stop")
        Stop();
    else
        return false;
    // True means the verb was known, not that its step worked: a failure shows only in errors_.
    return true;
}

void TInstaller::Fail(const std::string &step, const std::string &why)
{
    errors_ << "portdrv: " << step << ": " << why << "\n";
}

void TInstaller::Install(bool autoStart)
{
    if (files_.Installed())
        Remove();
    std::string module;
    if (!files_.ModuleFile(module)) {
        Fail("install", "the running kernel has no ppdev module (" + files_.KernelModules() +
                            "/modules.dep names none)");
        return;
    }
    std::string why;
    if (!WriteBootList(autoStart, why)) {
        Fail("install", why);
        return;
    }
    if (autoStart)
        Start();
}

void TInstaller::Remove()
{
    // Stop refuses when Installed() is false, so it runs before the boot list is deleted.
    Stop();
    // A list that is already absent counts as removed.
    if (unlink(files_.BootList().c_str()) != 0 && errno != ENOENT)
        Fail("remove", files_.BootList() + ": " + ErrnoText(errno));
}

void TInstaller::Start()
{
    if (!files_.Installed()) {
        Fail("start", "the driver is not installed");
        return;
    }
    // Already loaded is success, so a repeated start runs no command.
    if (files_.Loaded())
        return;
    std::string why;
    if (!Modprobe(false, why))
        Fail("start", why);
}

void TInstaller::Stop()
{
    if (!files_.Installed()) {
        Fail("stop", "the driver is not installed");
        return;
    }
    if (!files_.Loaded())
        return;
    std::string why;
    if (!Modprobe(true, why))
        Fail("stop", why);
}

bool TInstaller::WriteBootList(bool autoStart, std::string &why)
{
    const std::string list = files_.BootList();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(list).parent_path(), ec);
    if (ec) {
        why = std::filesystem::path(list).parent_path().string() + ": " + ec.message();
        return false;
    }
    return WholeFile::Write(list, ports::TDriverFiles::BootListText(autoStart), why);
}

bool TInstaller::Modprobe(bool unload, std::string &why)
{
    const std::string program = files_.Modprobe();
    std::vector<std::string> args{program};
    if (unload)
        args.push_back("-r");
    args.push_back(ports::TDriverFiles::kModule);
    // argv points into the strings of args, so args must be complete here and outlive the spawn.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string command;
    for (size_t i = 0; i < args.size(); ++i)
        command += (i ? " " : "") + args[i];
    pid_t pid = 0;
    // posix_spawn returns its error number, and it takes program as a path without searching PATH.
    const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        why = command + ": " + ErrnoText(error);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait; trying again still collects the child's status.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            why = command + ": " + ErrnoText(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    // Exit status 1 gives "failed (exit 1)"; a child ended by a signal has no exit status.
    why = command + " failed" +
          (WIFEXITED(status) ? " (exit " + std::to_string(WEXITSTATUS(status)) + ")" : " (killed)");
    return false;
}

} // namespace gx::portdrv
