// A private olad for tests and benchmarks, and a libola client to look at its
// universes. olad refuses to run as root, so as root it runs as the olad user
// the package makes; its configuration folder is private, every plug-in but
// the Dummy one is switched off, it has no web server and listens on a free
// port. EnterPrivateNetwork() keeps it, and everything else of the process,
// on a loopback of its own where the system allows it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gxtest {

// Moves the calling thread (call it first in main, before other threads exist)
// into a new network namespace with loopback up. Answers what it did or why not.
std::string EnterPrivateNetwork();

class OlaDaemon {
public:
    OlaDaemon();
    ~OlaDaemon(); // stops olad and removes the folder
    OlaDaemon(const OlaDaemon &) = delete;
    OlaDaemon &operator=(const OlaDaemon &) = delete;

    // Starts olad (again, with the same folder and port) and waits until it
    // answers; false with Reason() when it cannot run on this machine.
    bool Start();
    // SIGTERM by process id, waits for the end (SIGKILL after 10 s).
    void Stop();
    bool Running() const { return pid_ > 0; }
    // False when this machine lacks what olad needs (the program, or as root the
    // olad user and setpriv); a start that fails otherwise is a fault.
    bool Available() const { return available_; }
    uint16_t Port() const { return port_; }
    const std::string &Reason() const { return reason_; }
    // The end of olad's log, for failure messages.
    std::string LogTail() const;

private:
    std::string folder_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    std::string reason_;
    bool available_ = true;
};

// A libola client on a thread of its own. Every call waits for olad's answer
// (at most 5 s) and answers whether it succeeded.
class OlaProbe {
public:
    struct TFrame {
        unsigned universe;
        std::vector<uint8_t> levels;
        std::chrono::steady_clock::time_point at;
    };

    explicit OlaProbe(uint16_t port);
    ~OlaProbe();
    OlaProbe(const OlaProbe &) = delete;
    OlaProbe &operator=(const OlaProbe &) = delete;

    // Connects, trying for up to ms; a probe that lost olad connects anew.
    bool Connect(int ms = 10000);
    // Patches port of device (1 = the Dummy device) to universe.
    bool Patch(unsigned device, unsigned port, bool output, unsigned universe);
    bool Fetch(unsigned universe, std::vector<uint8_t> &levels);
    bool Send(unsigned universe, const std::vector<uint8_t> &levels);
    // From now on every frame of the universe is recorded.
    bool Register(unsigned universe);
    std::vector<TFrame> Frames() const;
    size_t FrameCount() const;
    void ClearFrames();

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace gxtest
