#include "jack_midi_server.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace gxtest {

namespace {

bool Listening(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

bool JackServer::Start(std::string *error, int periodFrames)
{
    static int started = 0;
    name_ = "gxtest" + std::to_string(getpid()) + "-" + std::to_string(++started);
    const std::string period = std::to_string(periodFrames);
    pid_ = fork();
    if (pid_ < 0) {
        *error = "cannot fork for jackd";
        return false;
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its server along
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // A short period: MIDI leaves JACK once a period, so it sets the timing grain.
        // Real-time only where asked (benchmarks): tests must not compete for it.
        const char *mode = getenv("GX_JACK_REALTIME") ? "--realtime" : "--no-realtime";
        // A long client time-out: on a busy machine a client may answer late,
        // which must not cost it its connection.
        execlp("jackd", "jackd", mode, "-t", "10000", "-n", name_.c_str(), "-d", "dummy", "-r", "48000", "-p",
               period.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    const std::string socketPath = "/dev/shm/jack_" + name_ + "_" + std::to_string(getuid()) + "_0";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *error = "jackd ended at start (is jackd2 installed?)";
            return false;
        }
        // The server listens on its socket once it is ready. A client opened
        // while it starts can hang inside libjack, so the test only connects.
        if (Listening(socketPath))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = "jackd did not come up in 10 s";
    return false;
}

JackServer::~JackServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
}

} // namespace gxtest
