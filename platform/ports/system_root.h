// Where the hardware code looks for the machine's /sys, /proc, /dev, /etc and
// /lib: "/" normally, another folder when GLIMMERAX_SYSTEM_ROOT names one.
#pragma once

#include <string>

namespace gx::ports {

// The root folder without a trailing "/" ("" for the real root).
std::string SystemRoot();
// A root given as text ("" or null: SystemRoot()), without a trailing "/".
std::string RootOrDefault(const char *root);
// root + absolutePath ("/sys/class/parport" under "/tmp/x" is "/tmp/x/sys/class/parport").
std::string UnderRoot(const std::string &root, const std::string &absolutePath);

// The whole text of a small file; false when it cannot be read.
bool ReadSmallFile(const std::string &path, std::string &text);
// The first whitespace-separated decimal number of a small file.
bool ReadFirstNumber(const std::string &path, long long &value);

} // namespace gx::ports
