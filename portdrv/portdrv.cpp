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

int main(int argc, char **argv)
{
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
