// A private JACK server for one test process: `jackd -n <unique> -d dummy`,
// chosen for every JACK client of the process through JACK_DEFAULT_SERVER.
#pragma once

#include <sys/types.h>

#include <string>

namespace gxtest {

class JackServer {
public:
    // Starts the server (periodFrames a period at 48 kHz) and waits (at most
    // 10 s) until clients can connect; false with the reason in *error.
    bool Start(std::string *error, int periodFrames = 64);
    ~JackServer(); // ends the server it started
    const std::string &Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

} // namespace gxtest
