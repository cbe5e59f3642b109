// portdrv: installs, removes, starts and stops the kernel port driver (ppdev)
// that the parallel-port modules reach their ports through.
//
//   portdrv [--root DIR] installauto|installmanual|remove|start|stop
//
// --root DIR: every file and the module command (DIR/sbin/modprobe) are taken
// under DIR instead of "/". The program always ends with exit code 0; each
// failed step writes one line to standard error; the driver page of the host
// shows the outcome.
#include <iostream>
#include <string>

#include "portdrv_verbs.h"

namespace {
const char kUsage[] =
    "usage: portdrv [--root DIR] installauto|installmanual|remove|start|stop\n"
    "\n"
    "Installs, removes, starts and stops ppdev, the kernel driver through which\n"
    "Glimmerax's parallel-port modules reach their ports. Run as root.\n"
    "\n"
    "Verbs:\n"
    "  installauto    load the driver at every boot and now\n"
    "  installmanual  install the driver, to be loaded by hand (start)\n"
    "  remove         unload the driver and forget it\n"
    "  start          load the driver now\n"
    "  stop           unload the driver now\n"
    "\n"
    "Options:\n"
    "  --root DIR     take every file and the module command (DIR/sbin/modprobe)\n"
    "                 under DIR instead of /\n"
    "  --help, -h     show this help\n"
    "\n"
    "Files:\n"
    "  /etc/modules-load.d/glimmerax-ppdev.conf  loads ppdev at boot\n"
    "\n"
    "Exit status: always 0; each failed step writes one line to standard error.\n";
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    std::string root;
    int first = 1;
    if (argc >= 3 && std::string(argv[1]) == "--root") {
        root = argv[2];
        if (root.empty())
            root = "/";
        first = 3;
    }
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root == "/")
        root.clear();
    const std::string verb = first < argc ? argv[first] : "";
    gx::portdrv::TInstaller installer(root, std::cerr);
    if (!installer.Run(verb))
        std::cerr << "portdrv: nothing done: the verb is installauto, installmanual, remove, start or stop\n";
    return 0;
}
