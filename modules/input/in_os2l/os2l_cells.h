// What OS2L messages leave for the pass, in lock-free cells written by the
// server's thread: the beats with their place in the bar and tempo, a fixed
// number of button slots (named by the first buttons heard) and command slots
// (claimed by the first command ids heard). Names are kept under a lock that
// only the thread, the settings and the panel take, never the pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gx::os2l {

constexpr int kButtons = 16;
constexpr int kCommands = 8;
constexpr size_t kMaxName = 64;

struct TButtonCell {
    std::atomic<bool> down{false};
    std::atomic<uint32_t> presses{0}; // so a press and release between two passes still shows
};

struct TCommandCell {
    std::atomic<int64_t> id{INT64_MIN}; // INT64_MIN: free
    std::atomic<uint16_t> value{0};
};

class TCells {
public:
    // beats (upper 32 bits) | beat in bar 0..3 (bits 16..23) | tempo x 10 (low 16 bits)
    std::atomic<uint64_t> beat{0};
    TButtonCell buttons[kButtons];
    TCommandCell commands[kCommands];
    std::atomic<uint32_t> messages{0}; // understood messages, for the panel
    std::atomic<uint32_t> ignored{0};  // messages that were not

    // The slot of a button name, claiming a free one for a new name; -1 when full.
    int ButtonSlot(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(namesLock_);
        for (int k = 0; k < kButtons; ++k)
            if (names_[k] == name)
                return k;
        for (int k = 0; k < kButtons; ++k)
            if (names_[k].empty()) {
                names_[k] = name;
                return k;
            }
        return -1;
    }
    int CommandSlot(int64_t id)
    {
        for (int k = 0; k < kCommands; ++k)
            if (commands[k].id.load() == id)
                return k;
        std::lock_guard<std::mutex> lock(namesLock_);
        for (int k = 0; k < kCommands; ++k) {
            int64_t free = INT64_MIN;
            if (commands[k].id.compare_exchange_strong(free, id))
                return k;
            if (free == id)
                return k;
        }
        return -1;
    }
    std::vector<std::string> ButtonNames() const
    {
        std::lock_guard<std::mutex> lock(namesLock_);
        return std::vector<std::string>(names_, names_ + kButtons);
    }
    void SetButtonNames(const std::vector<std::string> &names)
    {
        std::lock_guard<std::mutex> lock(namesLock_);
        for (int k = 0; k < kButtons; ++k)
            names_[k] = k < static_cast<int>(names.size()) ? names[k] : std::string();
    }

private:
    mutable std::mutex namesLock_;
    std::string names_[kButtons];
};

inline uint32_t BeatCount(uint64_t cell) { return static_cast<uint32_t>(cell >> 32); }
inline int BeatInBar(uint64_t cell) { return static_cast<int>((cell >> 16) & 0xff); }
inline uint16_t TempoOf(uint64_t cell) { return static_cast<uint16_t>(cell & 0xffff); }

// A button name as settings texts keep it: no field separators, no control
// characters, at most kMaxName bytes.
inline std::string CleanName(const std::string &name)
{
    std::string clean;
    for (char c : name) {
        if (clean.size() >= kMaxName)
            break;
        const auto u = static_cast<unsigned char>(c);
        clean.push_back(c == ',' || c == '|' || u < 0x20 || u == 0x7f ? ' ' : c);
    }
    return clean;
}

// Applies one complete JSON object to the cells; false when it is not an OS2L
// message the module understands.
bool Apply(const std::string &json, TCells &cells);

} // namespace gx::os2l
