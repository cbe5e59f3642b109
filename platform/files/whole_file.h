// Writing a file so that it ends up holding either all of the new bytes or what
// it held before: the bytes go to a fresh file beside it, every byte is checked
// to have reached the disk (write results, fsync, close), and only then is the
// fresh file renamed over the old one. A full disk, a quota or an I/O error
// leaves the old file as it was and answers why. Plain C++, so that the host,
// the companions and portdrv share it.
#pragma once

#include <string>
#include <string_view>

namespace WholeFile {

// Writes bytes to path (a symbolic link is followed: its target is replaced).
// A new file gets the usual mode (0666 less the umask), a replaced one keeps its
// mode. Answers false with the reason in why ("path: what failed") on failure.
bool Write(const std::string &path, std::string_view bytes, std::string &why);

} // namespace WholeFile
