// Whether a path may be read as a file: a FIFO would block the reader for ever,
// a device may never end. For settings files and the like that a library opens
// by name (QSettings, libsndfile), checked before the library is let at them.
#pragma once

#include <string>

namespace PlainFile {

// Why path is not a regular file ("path: it is a FIFO, not a regular file"),
// or an empty text when it is one or does not exist.
std::string Problem(const std::string &path);

} // namespace PlainFile
