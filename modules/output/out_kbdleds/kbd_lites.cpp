/*
 * Finds the keyboard lights among the LED folders by the end of their names and switches them by
 * writing text to their brightness files. Create probes each match and keeps the writable ones,
 * and SetLight later goes through that list. No file stays open between calls, so each switch
 * opens, writes and closes anew.
 */
#include "kbd_lites.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// The flag of a light named "<device>::numlock" and so on; 0 for other LEDs.
int FlagOfName(const std::string &name)
{
    struct Suffix {
        const char *text;
        int flag;
    };
    static const Suffix suffixes[] = {{"::numlock", TNtKbdLites::kNumLock},
                                      {"::capslock", TNtKbdLites::kCapsLock},
                                      {"::scrolllock", TNtKbdLites::kScrollLock}};
    for (const Suffix &s : suffixes) {
        const size_t n = std::strlen(s.text);
        // The name must be longer than the suffix, which also keeps the start position from
        // underflowing: "input3::numlock" has 15 characters, so the 9 of the suffix are compared
        // from position 6.
        if (name.size() > n && name.compare(name.size() - n, n, s.text) == 0)
            return s.flag;
    }
    return 0;
}

bool WriteText(const std::string &path, const char *text, int &error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const ssize_t n = static_cast<ssize_t>(std::strlen(text));
    const bool ok = write(fd, text, static_cast<size_t>(n)) == n;
    // Taken before close, which may overwrite errno.
    error = ok ? 0 : errno;
    close(fd);
    return ok;
}

} // namespace

// The caller owns the result. One writable light is enough to succeed, and problem is then left
// untouched.
TNtKbdLites *TNtKbdLites::Create(const std::string &ledsFolder, std::string &problem)
{
    auto *lites = new TNtKbdLites;
    std::string unwritable;
    int error = 0;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty loop and ends in the "no
    // keyboard lights" message.
    for (const auto &entry : std::filesystem::directory_iterator(ledsFolder, ec)) {
        const int flag = FlagOfName(entry.path().filename().string());
        if (!flag)
            continue;
        const std::string brightness = entry.path().string() + "/brightness";
        // Opening for writing changes nothing and tells whether we may.
        const int fd = open(brightness.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            // Keeps the path and error of the first failure, so the two belong together in the
            // message.
            if (unwritable.empty()) {
                unwritable = brightness;
                error = errno;
            }
            continue;
        }
        close(fd);
        lites->lights_.push_back({flag, brightness});
    }
    if (!lites->lights_.empty())
        return lites;
    delete lites;
    if (unwritable.empty())
        problem = "no keyboard lights in " + ledsFolder + " (*::numlock, *::capslock, *::scrolllock)";
    else if (error == EACCES || error == EPERM || error == EROFS)
        problem = unwritable + ": permission denied. Setting the keyboard lights needs write access "
                               "to their brightness files (a udev rule for the user, or root).";
    else
        problem = unwritable + ": " + std::strerror(error);
    return nullptr;
}

bool TNtKbdLites::SetLight(int flag, bool on) const
{
    bool all = true;
    for (const Light &light : lights_) {
        if (light.flag != flag)
            continue;
        int error = 0;
        // The write stands before "&& all" so that one failed light does not stop the others. If
        // no light has this flag, the answer is true.
        all = WriteText(light.brightness, on ? "1" : "0", error) && all;
    }
    return all;
}
