/*
 * Sorts a path by the file type stat reports and answers with a message or an empty string;
 * nothing is opened, so a FIFO cannot block the check.
 */
#include "plain_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace PlainFile {

std::string Problem(const std::string &path)
{
    struct stat st {};
    // stat follows links, so a link counts as what it points at.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : path + ": " + std::strerror(errno);
    if (S_ISREG(st.st_mode))
        return std::string();
    const char *what = S_ISFIFO(st.st_mode)  ? "a FIFO"
                       : S_ISDIR(st.st_mode) ? "a folder"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a special file";
    return path + ": it is " + what + ", not a regular file";
}

} // namespace PlainFile
