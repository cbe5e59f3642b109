// The mailbox folder: private to the user, refused when anyone else could
// reach it (then nobody can inject beats or DMX levels).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gx_mailbox.h"

namespace gx::mailbox {

namespace {

// On refusal the reason goes to error, which may be null; nothing is repaired, so a folder with
// wrong rights stays as it is.
bool SafeFolder(const std::string &path, std::string *error)
{
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link fails the folder test below even when it
    // leads to a proper folder.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            if (error)
                *error = "mailbox folder " + path + ": " + std::strerror(errno);
            return false;
        }
        // Another process may create the folder between the two calls, so EEXIST is no failure;
        // the second lstat fetches what is there and the checks below judge it. Missing parent
        // folders are not created.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot create mailbox folder " + path + ": " + std::strerror(errno);
            return false;
        }
        if (lstat(path.c_str(), &st) != 0) {
            if (error)
                *error = "mailbox folder " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        if (error)
            *error = "mailbox folder " + path + " is not a folder";
        return false;
    }
    if (st.st_uid != geteuid()) {
        if (error)
            *error = "mailbox folder " + path + " belongs to another user; no mailbox";
        return false;
    }
    // Any group or other bit is enough: 0700 passes, while 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0) {
        if (error)
            *error = "mailbox folder " + path + " is open to other users (mode " +
                     [&] {
                         char m[8];
                         std::snprintf(m, sizeof m, "%03o", static_cast<unsigned>(st.st_mode & 0777));
                         return std::string(m);
                     }() +
                     "); no mailbox";
        return false;
    }
    return true;
}

} // namespace

// Answers an empty string when the folder is refused, so test for that before adding a socket
// name.
std::string MailboxFolder(std::string *error)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path;
    // An empty variable counts as unset. The fallback carries the effective user id, which keeps
    // users apart in the shared /tmp.
    if (runtime && *runtime)
        path = std::string(runtime) + "/glimmerax";
    else
        path = "/tmp/glimmerax-" + std::to_string(static_cast<unsigned long>(geteuid()));
    return SafeFolder(path, error) ? path : std::string();
}

} // namespace gx::mailbox
