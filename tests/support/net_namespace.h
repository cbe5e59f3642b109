// A network namespace of the test process's own (ctest runs each test in a
// process of its own): loopback up, multicast routed over it, nothing else, so
// broadcasts and fixed ports of a protocol stay inside the test.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gxtest {

// Answers why not, or "" when this process now runs in a namespace of its own.
inline std::string EnterLoopbackNamespace()
{
    if (geteuid() != 0)
        return "not root: cannot make a network namespace";
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace: ") + std::strerror(errno);
    for (const char *command : {"ip link set lo up", "ip link set lo multicast on", "ip route add 224.0.0.0/4 dev lo"})
        if (std::system((std::string(command) + " 2>&1").c_str()) != 0)
            return std::string("\"") + command + "\" failed in the namespace";
    return "";
}

} // namespace gxtest
