/*
 * Keeps the register of receivers as file names in one folder, with no separate index. SocketName
 * packs class, title, process id and serial into a name, and ParseName takes it apart again for
 * Entries, which lists the folder in a fixed order. Escaping keeps the '~' separator and '/' out
 * of the text parts, so both directions must agree on the plain characters. ProcessGone lets
 * callers sort out entries left by ended processes.
 */
#include "mailbox_folder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gx::mailbox::folder {

namespace {

bool Plain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes Escape: "%7E" gives 7 * 16 + 14 = 126, which is '~'. A bare character that Escape would
// have encoded makes the name invalid; out may then hold a partial result.
bool Unescape(const std::string &text, std::string &out)
{
    out.clear();
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            if (!Plain(text[k]))
                return false;
            out += text[k];
            continue;
        }
        if (k + 2 >= text.size())
            return false;
        const int hi = HexDigit(text[k + 1]);
        const int lo = HexDigit(text[k + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        k += 2;
    }
    return true;
}

bool ParseLong(const std::string &text, long &value)
{
    // Eighteen digits fit a 64-bit long, so the sum below cannot overflow.
    if (text.empty() || text.size() > 18)
        return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

} // namespace

std::string Escape(const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (Plain(c)) {
            out += c;
        } else {
            // Without the cast, a byte above 127 could be negative and index outside kHex.
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Class "A b" with an empty title, pid 42 and serial 1 gives "A%20b~~42~1".
std::string SocketName(const std::string &className, const std::string &title, long pid, long serial)
{
    return Escape(className) + "~" + Escape(title) + "~" + std::to_string(pid) + "~" + std::to_string(serial);
}

bool ParseName(const std::string &fileName, TEntry &entry)
{
    std::string parts[4];
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        // The last part runs to the end of the name, so a surplus '~' lands in the serial and
        // ParseLong refuses it.
        const size_t end = k < 3 ? fileName.find('~', start) : fileName.size();
        if (end == std::string::npos)
            return false;
        parts[k] = fileName.substr(start, end - start);
        start = end + 1;
    }
    if (fileName.find('~', fileName.rfind('~') + 1) != std::string::npos)
        return false;
    long pid = 0;
    long serial = 0;
    if (parts[0].empty() || !Unescape(parts[0], entry.info.className) || !Unescape(parts[1], entry.info.title) ||
        !ParseLong(parts[2], pid) || !ParseLong(parts[3], serial) || pid <= 0)
        return false;
    entry.info.pid = pid;
    entry.serial = serial;
    return true;
}

// A folder that cannot be opened gives an empty list, the same as an empty one.
std::vector<TEntry> Entries(const std::string &folder)
{
    std::vector<TEntry> entries;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return entries;
    while (dirent *e = readdir(dir)) {
        TEntry entry;
        if (e->d_name[0] == '.' || !ParseName(e->d_name, entry))
            continue;
        entry.path = folder + "/" + e->d_name;
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    // readdir has no set order; sorting makes the "first" receiver of a title the same one on each
    // read.
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        return a.info.pid != b.info.pid ? a.info.pid < b.info.pid : a.serial < b.serial;
    });
    return entries;
}

bool ProcessGone(long pid)
{
    // Signal 0 only checks for existence. A process that may not be signalled fails with EPERM and
    // still counts as running.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace gx::mailbox::folder
