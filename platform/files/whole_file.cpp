/*
 * Replaces a file in one step: the bytes go into a new file in the same folder, which is renamed
 * over the target only once it is written and flushed. Write resolves a link first, so the
 * temporary lies beside the real file and the rename stays within one folder. On failure the
 * temporary is removed and the first error is reported.
 */
#include "whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

// "a" gives ".", "/a" gives "/" and "/etc/a" gives "/etc".
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link points at, so that the link stays a link.
std::string finalPath(const std::string &path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

// A fresh file beside target, created exclusively under a name nobody else
// holds; the creation mode gets the umask as any new file would.
int createBeside(const std::string &target, std::string &temporary)
{
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed() ^ static_cast<uint64_t>(getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[32];
        std::snprintf(tail, sizeof tail, ".%012llx.new", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temporary = target + tail;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a name already taken is worth another try; other errors go back to the caller in
        // errno.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write of nothing sets no errno, and repeating it could loop for ever, so it is
            // reported as a full disk.
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool Write(const std::string &path, std::string_view bytes, std::string &why)
{
    const std::string target = finalPath(path);
    std::string temporary;
    const int fd = createBeside(target, temporary);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    int error = 0;
    // Keeps the errno of the first failure, which the later close and unlink could overwrite.
    const auto fail = [&] {
        if (ok) {
            ok = false;
            error = errno;
        }
    };
    struct stat old {};
    // The rename puts a new file in place of the old, so the mode is carried over; a 0600 file
    // would otherwise become 0644 under umask 022.
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && fchmod(fd, old.st_mode & 07777) != 0)
        fail();
    if (ok && !writeAll(fd, bytes))
        fail();
    // Flushed before the rename, or a crash could leave the target's name on a file whose data
    // never reached the disk.
    if (ok && fsync(fd) != 0)
        fail();
    if (close(fd) != 0)
        fail();
    if (ok && rename(temporary.c_str(), target.c_str()) != 0)
        fail();
    if (!ok) {
        unlink(temporary.c_str());
        why = path + ": " + std::strerror(error);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place here, so a folder that cannot be synced does not make
    // the write fail.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

} // namespace WholeFile
