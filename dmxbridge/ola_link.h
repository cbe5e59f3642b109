// The bridge's side of OLA: a libola client on a thread of its own that keeps
// one frame per output universe, sends each when it changes and again at least
// once a second, hands every frame of the input universes to a callback, and
// survives olad going away: it keeps the frames, tries again every 2 s and
// sends every frame once connected.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TDmxFrame = std::array<uint8_t, 512>;
// Frames of several universes: (universe, frame).
using TUniverseFrames = std::vector<std::pair<uint32_t, TDmxFrame>>;

class TOlaLink {
public:
    struct TSettings {
        uint32_t outputUniverse = 1;
        uint32_t inputUniverse = 2;
        uint16_t port = 9010;
    };
    // On the link's thread: one frame (count slots) of the input universe or of
    // a universe asked for with Listen.
    using TInput = std::function<void(uint32_t universe, const TDmxFrame &levels, unsigned count)>;
    // On the link's thread: a line for the user about the connection.
    using TNotice = std::function<void(const std::string &line)>;

    TOlaLink(TSettings settings, TInput input, TNotice notice);
    ~TOlaLink(); // stops
    TOlaLink(const TOlaLink &) = delete;
    TOlaLink &operator=(const TOlaLink &) = delete;

    void Start();
    void Stop();
    // Any thread: these universes' frames from now on. Frames handed over
    // faster than the link sends are merged; the newest of each universe wins.
    void Send(const TUniverseFrames &frames);
    // Any thread: the frames of this universe from now on, too.
    void Listen(uint32_t universe);
    uint64_t FramesSent() const;
    // Whether olad answers now.
    bool Connected() const;

    static constexpr int kRetryMs = 2000;
    static constexpr int kResendMs = 750;

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};
