// Where receivers live: the private mailbox folder and the socket names in it.
// A socket is named <class>~<title>~<pid>~<serial>, class and title escaped so
// that only [A-Za-z0-9._-] stand as themselves.
#pragma once

#include <string>
#include <vector>

#include "gx_mailbox.h"

namespace gx::mailbox::folder {

// Longest socket path the system takes (sun_path less its zero).
constexpr size_t kMaxPath = 107;

struct TEntry {
    TReceiverInfo info;
    long serial = 0;
    std::string path;
};

std::string Escape(const std::string &text);
// false for a name that is not a receiver's socket.
bool ParseName(const std::string &fileName, TEntry &entry);
std::string SocketName(const std::string &className, const std::string &title, long pid, long serial);
// The sockets in the folder, oldest process first (then by serial).
std::vector<TEntry> Entries(const std::string &folder);
// Whether the process is gone (a socket left behind by a crash).
bool ProcessGone(long pid);

} // namespace gx::mailbox::folder
