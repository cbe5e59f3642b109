// The mailbox folder: private to the user, refused when anyone else could
// reach it (then nobody can inject beats or DMX levels). Without a runtime
// folder it lies in the user's home, where nobody else can make it first.
#include <pwd.h>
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

// The user's home: HOME as the user's session sets it, else the password entry.
std::string HomeFolder()
{
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return std::string();
}

// The folder that holds the fallback must be the user's (or root's) and closed
// to others' writing, or someone else could put their own folder in its place.
bool SafeParent(const std::string &path, std::string *error)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = "home folder " + path + " is missing; no mailbox (set XDG_RUNTIME_DIR)";
        return false;
    }
    if ((st.st_uid != geteuid() && st.st_uid != 0) || (st.st_mode & 022) != 0) {
        if (error)
            *error = "home folder " + path + " is open to other users' writing; no mailbox (set XDG_RUNTIME_DIR)";
        return false;
    }
    return true;
}

// Room a socket name needs beside the folder (class, title, pid and serial).
constexpr size_t kSocketNameRoom = 56;

} // namespace

std::string MailboxFolder(std::string *error)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string path = std::string(runtime) + "/glimmerax";
        return SafeFolder(path, error) ? path : std::string();
    }
    // Without a runtime folder: a folder in the user's home, which no other user
    // can create first (a name in /tmp anyone could take before the user starts).
    const std::string home = HomeFolder();
    if (home.empty()) {
        if (error)
            *error = "no XDG_RUNTIME_DIR and no home folder; no mailbox";
        return std::string();
    }
    const std::string path = (home.size() > 1 ? home : std::string()) + "/.glimmerax-mailbox";
    if (path.size() + kSocketNameRoom > 107) {
        if (error)
            *error = "mailbox folder " + path + " is too long a path for sockets; no mailbox (set XDG_RUNTIME_DIR)";
        return std::string();
    }
    if (!SafeParent(home, error))
        return std::string();
    return SafeFolder(path, error) ? path : std::string();
}

} // namespace gx::mailbox
