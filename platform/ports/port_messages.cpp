/*
 * Turns an errno value or a holder's name into one line of text for the user that begins with the
 * device. The functions only build strings and keep no state. The caller passes the errno it noted
 * at the failure, because the global errno may have changed by the time the text is made.
 */
#include "port_messages.h"

#include <cerrno>
#include <cstring>

namespace gx::ports {

std::string OpenFailureText(const std::string &device, int error)
{
    switch (error) {
    case ENOENT:
        return device + " does not exist: the parallel-port device driver (kernel module ppdev) is "
                        "not loaded. Install or start it on the Smallport driver page of the "
                        "Configuration dialog.";
    case EACCES:
    case EPERM:
        return device + ": permission denied. The parallel-port devices belong to the group lp: "
                        "add the user to it (adduser USER lp) and log in again.";
    case ENXIO:
    case ENODEV:
        return device + ": no port answers behind this device.";
    // Other values get the system's own wording, so a new errno still yields a usable line.
    default:
        return device + ": " + std::strerror(error) + ".";
    }
}

std::string ClaimFailureText(const std::string &device, int error)
{
    return device + ": the port cannot be claimed (" + std::strerror(error) + ").";
}

std::string BusyText(const std::string &device, const std::string &holder)
{
    return device + " is in use by " + holder + "; the port is left alone.";
}

} // namespace gx::ports
