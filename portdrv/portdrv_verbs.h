// What each verb of the port driver installer does to the kernel port driver
// (ppdev) under a root folder: install (boot-time list), remove, start (load)
// and stop (unload). Every failed step writes one line to `errors`; nothing is
// thrown and nothing waits for input.
#pragma once

#include <ostream>
#include <string>

#include "driver_files.h"

namespace gx::portdrv {

class TInstaller {
public:
    TInstaller(const std::string &root, std::ostream &errors) : files_(root), errors_(errors) {}

    // Runs one verb; an unknown verb changes nothing and answers false.
    bool Run(const std::string &verb);

    void Install(bool autoStart);
    void Remove();
    void Start();
    void Stop();

private:
    void Fail(const std::string &step, const std::string &why);
    // Runs the module command with its arguments; answers its success.
    bool Modprobe(bool unload, std::string &why);
    bool WriteBootList(bool autoStart, std::string &why);

    ports::TDriverFiles files_;
    std::ostream &errors_;
};

} // namespace gx::portdrv
