// The sending side of OSC Out: a thread of its own that resolves the host and
// sends, so neither a name look-up nor a full socket holds up a pass. The pass
// only stores values in atomics; the thread sends every value stored within
// 2 ms of the first as one bundle, which makes one bundle per pass.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace gxosc {

constexpr int kOutPorts = 16;

enum class TSendAs : uint8_t { Float, Int127, Int5119 };

struct TTarget {
    std::string address; // "" = not sent
    TSendAs as = TSendAs::Float;
};

class TOscSender {
public:
    TOscSender();
    ~TOscSender();

    // Main thread: where to send (applied by the thread before its next bundle).
    void SetDestination(const std::string &host, const std::string &port, const std::array<TTarget, kOutPorts> &targets);
    // The pass: input k (0-based) has a new value. No lock, no allocation.
    void Changed(int k, uint16_t value);
    // Bundles sent and sends that failed, for the status line.
    uint64_t Sent() const { return sent_.load(); }
    uint64_t Failed() const { return failed_.load(); }

private:
    void Run();
    void SendPending(void *address, const std::array<TTarget, kOutPorts> &targets);

    std::array<std::atomic<int32_t>, kOutPorts> pending_{}; // value, or -1
    std::atomic<bool> wanted_{false};
    // Counts wakes; the thread waits for it to change, so no wake is lost.
    std::atomic<uint32_t> wakes_{0};
    std::atomic<uint64_t> sent_{0}, failed_{0};
    std::mutex mutex_; // guards the destination
    std::string host_, port_;
    std::array<TTarget, kOutPorts> targets_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace gxosc
