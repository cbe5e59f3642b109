// What the user reads when a port device cannot be used: the device, and the
// permission or driver that is missing.
#pragma once

#include <string>

namespace gx::ports {

// Opening the device failed with errno `error`.
std::string OpenFailureText(const std::string &device, int error);
// Claiming the port failed with errno `error`.
std::string ClaimFailureText(const std::string &device, int error);
// Another driver or program holds the port (`holder` as the kernel names it).
std::string BusyText(const std::string &device, const std::string &holder);

} // namespace gx::ports
