// The bridge's side of OLA: a libola client on a thread of its own that keeps
// one frame for the output universe, sends it whenever it changes and again at
// least once a second, hands every frame of the input universe to a callback,
// and survives olad going away: it keeps the frame, tries again every 2 s and
// sends the whole frame once connected.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using TDmxFrame = std::array<uint8_t, 512>;

class TOlaLink {
public:
    struct TSettings {
        uint32_t outputUniverse = 1;
        uint32_t inputUniverse = 2;
        uint16_t port = 9010;
    };
    // On the link's thread: one frame of the input universe (count slots).
    using TInput = std::function<void(const TDmxFrame &levels, unsigned count)>;
    // On the link's thread: a line for the user about the connection.
    using TNotice = std::function<void(const std::string &line)>;

    TOlaLink(TSettings settings, TInput input, TNotice notice);
    ~TOlaLink(); // stops
    TOlaLink(const TOlaLink &) = delete;
    TOlaLink &operator=(const TOlaLink &) = delete;

    void Start();
    void Stop();
    // Any thread: the output universe's frame from now on. Frames handed over
    // faster than the link sends are merged; the newest wins.
    void Send(const TDmxFrame &frame);
    uint64_t FramesSent() const;

    static constexpr int kRetryMs = 2000;
    static constexpr int kResendMs = 750;

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};
