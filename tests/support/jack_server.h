// A real JACK audio server for tests and benchmarks: jackd with the dummy
// driver under a name of its own (nothing else on the machine is touched), and
// a client of it that plays a sound into the graph, as a player program would.
// Times are JACK's clock (jack_get_time, microseconds).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace gxtest {

class TJackServer {
public:
    // Starts jackd -d dummy at 44100 Hz, 256 frames a period, and waits until
    // clients can connect; null with the reason in *why when it cannot.
    static std::unique_ptr<TJackServer> Start(std::string *why);
    ~TJackServer(); // SIGTERM to our jackd only, then waits
    const std::string &Name() const { return name_; }

private:
    TJackServer() = default;
    std::string name_, log_;
    pid_t pid_ = -1;
};

// A JACK client with one output port "out" that plays samples (44100 Hz mono)
// in a loop from its activation on.
class TJackPlayer {
public:
    static std::unique_ptr<TJackPlayer> Start(const std::string &server, const std::string &clientName,
                                              std::vector<float> samples, std::string *why);
    ~TJackPlayer();
    // JACK time at which sample index (counted over the loops from the start)
    // entered the graph; 0 before the first period was played.
    int64_t TimeOfSample(uint64_t index) const;
    // The server's frame count now: against JackNow() it tells how fast the
    // server really plays (a dummy driver on a loaded machine falls behind).
    int64_t FramesNow() const;
    // Connects the output port to every input port whose name starts with prefix;
    // answers how many.
    int ConnectTo(const std::string &prefix);

private:
    TJackPlayer() = default;
    static int Process(uint32_t frames, void *self);

    jack_client_t *client_ = nullptr;
    jack_port_t *port_ = nullptr;
    std::vector<float> samples_;
    size_t position_ = 0;                 // process thread only
    std::atomic<int64_t> firstFrame_{-1}; // JACK frame of sample 0
};

// A JACK client with one input port "in" that notes when sound starts: the
// JACK time of every sample above the threshold after at least 100 ms below it.
class TJackOnsets {
public:
    static std::unique_ptr<TJackOnsets> Start(const std::string &server, const std::string &clientName,
                                              float threshold, std::string *why);
    ~TJackOnsets();
    // Connects the output port of that full name to "in".
    bool ConnectFrom(const std::string &port);
    std::vector<int64_t> Times() const;

private:
    TJackOnsets() = default;
    static int Process(uint32_t frames, void *self);
    static constexpr size_t kMax = 4096;

    jack_client_t *client_ = nullptr;
    jack_port_t *port_ = nullptr;
    float threshold_ = 0.1f;
    uint64_t quiet_ = 0; // frames below the threshold so far (process thread)
    std::vector<int64_t> times_ = std::vector<int64_t>(kMax);
    std::atomic<size_t> count_{0};
};

// JACK's clock now (microseconds), the clock TimeOfSample answers in.
int64_t JackNow();

} // namespace gxtest
