/*
 * Finds keyboard lights as LED folders, drives them by writing small text files, and puts them
 * back afterwards. Create scans the folder once and keeps a record per writable light, with the
 * trigger and brightness found at that moment. SetLight and Restore then work from these records,
 * and the driven mark tells Restore which triggers were taken away. Several records may share a
 * flag, one for each keyboard.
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
    // The name must be longer than the suffix, so a bare "::numlock" gives 0. For
    // "input3::capslock", 16 characters, the last 10 are compared from position 6 and match.
    struct Suffix {
        const char *text;
        int flag;
    };
    static const Suffix suffixes[] = {{"::numlock", TNtKbdLites::kNumLock},
                                      {"::capslock", TNtKbdLites::kCapsLock},
                                      {"::scrolllock", TNtKbdLites::kScrollLock}};
    for (const Suffix &s : suffixes) {
        const size_t n = std::strlen(s.text);
        if (name.size() > n && name.compare(name.size() - n, n, s.text) == 0)
            return s.flag;
    }
    return 0;
}

bool WriteText(const std::string &path, const char *text, int &error)
{
    // As a shell's "echo 1 > brightness" does; sysfs ignores the truncation.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const ssize_t n = static_cast<ssize_t>(std::strlen(text));
    // A short write counts as failure too, since the count must equal the whole text.
    const bool ok = write(fd, text, static_cast<size_t>(n)) == n;
    error = ok ? 0 : errno;
    close(fd);
    return ok;
}

// A small sysfs file's text; false when it cannot be read.
bool ReadText(const std::string &path, std::string &text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n < 0)
        return false;
    text.assign(buffer, static_cast<size_t>(n));
    return true;
}

// The trigger in brackets ("none kbd-scrolllock [kbd-numlock] ..."); "" for
// "none" or when none is marked.
std::string SelectedTrigger(const std::string &text)
{
    const size_t open = text.find('[');
    // With no "[" the search starts at npos and finds nothing, so both tests below see npos.
    const size_t close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return std::string();
    const std::string name = text.substr(open + 1, close - open - 1);
    return name == "none" ? std::string() : name;
}

// Whether a brightness text means lit; none when it is no number.
std::optional<bool> Brightness(const std::string &text)
{
    // Reads leading digits only, so the newline that ends a sysfs value stops the loop: "1\n"
    // gives k = 1 and true, "0\n" gives false. Empty text leaves k at 0 and gives none.
    size_t k = 0;
    long value = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = value * 10 + (text[k] - '0');
    if (k == 0 || k > 9)
        return std::nullopt;
    return value > 0;
}

} // namespace

TNtKbdLites *TNtKbdLites::Create(const std::string &ledsFolder, std::string &problem)
{
    auto *lites = new TNtKbdLites;
    std::string unwritable;
    int error = 0;
    // With ec given, a folder that cannot be opened yields an empty loop instead of an exception,
    // and ends in the "no keyboard lights" message.
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(ledsFolder, ec)) {
        const int flag = FlagOfName(entry.path().filename().string());
        if (!flag)
            continue;
        const std::string brightness = entry.path().string() + "/brightness";
        // Opening for writing changes nothing and tells whether we may.
        const int fd = open(brightness.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            // Only the first failure is kept, with its errno, for the message below. It is
            // reported only if no light at all could be opened.
            if (unwritable.empty()) {
                unwritable = brightness;
                error = errno;
            }
            continue;
        }
        close(fd);
        Light light;
        light.flag = flag;
        light.brightness = brightness;
        std::string text;
        // A light whose trigger file cannot be read keeps both trigger fields empty and is handled
        // by brightness alone.
        if (ReadText(entry.path().string() + "/trigger", text)) {
            light.trigger = entry.path().string() + "/trigger";
            light.triggerWas = SelectedTrigger(text);
        }
        if (ReadText(brightness, text))
            light.litWas = Brightness(text);
        lites->lights_.push_back(light);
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

// Answers from what Create read; SetLight does not update litWas. The first record with the flag
// decides, even if its own brightness was unreadable.
std::optional<bool> TNtKbdLites::Lit(int flag) const
{
    for (const Light &light : lights_)
        if (light.flag == flag)
            return light.litWas;
    return std::nullopt;
}

bool TNtKbdLites::SetLight(int flag, bool on)
{
    bool all = true;
    for (Light &light : lights_) {
        if (light.flag != flag)
            continue;
        int error = 0;
        // The trigger goes before the first brightness write, and only once: driven then skips
        // this step until Restore clears it.
        if (!light.driven && !light.triggerWas.empty())
            WriteText(light.trigger, "none", error); // else the key would take the light back
        light.driven = true;
        // The write stands left of &&, so one failing keyboard does not keep the others from being
        // written. With no light of this flag the answer is true.
        all = WriteText(light.brightness, on ? "1" : "0", error) && all;
    }
    return all;
}

void TNtKbdLites::Restore(const std::function<bool(int flag)> &keyState)
{
    for (Light &light : lights_) {
        int error = 0;
        if (!light.triggerWas.empty()) {
            if (light.driven)
                WriteText(light.trigger, light.triggerWas.c_str(), error);
        } else {
            const bool on = light.litWas ? *light.litWas : keyState(light.flag);
            WriteText(light.brightness, on ? "1" : "0", error);
        }
        // Cleared so that a later SetLight switches the trigger to "none" again.
        light.driven = false;
    }
}
