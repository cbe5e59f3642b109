/*
 * Runs a private jackd with the dummy driver and gives tests two clients of it, one that plays
 * samples in a loop and one that notes when sound begins. The server comes first, since both
 * clients connect by its name and do not start one themselves. Each Start fills an object held by
 * a unique_ptr, so a failure on the way returns null and the destructor clears up what was already
 * made. The Process callbacks run on JACK's thread and publish their results through atomics,
 * which the test's thread reads to turn frames into times.
 */
#include "jack_server.h"

#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace gxtest {

namespace {

// Opening a client is the test of readiness. JackNoStartServer keeps libjack from launching a
// server of its own, which would make the probe succeed without ours.
bool ServerAnswers(const std::string &name)
{
    jack_status_t status;
    jack_client_t *probe =
        jack_client_open("gxprobe", jack_options_t(JackNoStartServer | JackServerName), &status, name.c_str());
    if (!probe)
        return false;
    jack_client_close(probe);
    return true;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Quiet(const char *) {}

} // namespace

std::unique_ptr<TJackServer> TJackServer::Start(std::string *why)
{
    jack_set_error_function(Quiet); // "cannot connect to server" while it starts
    jack_set_info_function(Quiet);
    // The process id keeps names apart between test processes, the counter within one: process
    // 1234 gets gxtest1234_0, then gxtest1234_1.
    static std::atomic<int> count{0};
    std::unique_ptr<TJackServer> server(new TJackServer);
    server->name_ = "gxtest" + std::to_string(getpid()) + "_" + std::to_string(count++);
    server->log_ = "/tmp/" + server->name_ + ".log";
    std::vector<std::string> args = {"jackd", "--no-realtime", "-n", server->name_, "-d", "dummy",
                                     "-r", "44100", "-p", "256", "-C", "2", "-P", "2"};
    std::vector<char *> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn is done.
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions run in this order in the child: output 1 is opened on the log first, then 2
    // becomes a copy of it, so errors land in the same file.
    posix_spawn_file_actions_addopen(&files, 1, server->log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    const int rc = posix_spawnp(&server->pid_, "jackd", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        // posix_spawnp returns the error number itself. With pid_ at -1 the destructor sends no
        // signal.
        server->pid_ = -1;
        *why = "jackd cannot be started (" + std::string(strerror(rc)) + "); install jackd2";
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ServerAnswers(server->name_)) {
        int status = 0;
        // The child has been reaped here, so its id may be given to another process; -1 keeps the
        // destructor from signalling it.
        if (waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
            server->pid_ = -1;
            *why = "jackd ended at start: " + ReadAll(server->log_);
            return nullptr;
        }
        // pid_ stays set on a time-out, so the destructor still ends jackd. The log is read into
        // *why before the return, as the destructor deletes it.
        if (std::chrono::steady_clock::now() > deadline) {
            *why = "jackd did not answer within 10 s: " + ReadAll(server->log_);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return server;
}

TJackServer::~TJackServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits up to 250 * 20 ms = 5 s for a normal end.
        for (int i = 0; i < 250 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // 0 means still running. If the loop already reaped the child, this call gives -1 and no
        // SIGKILL goes out.
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (!log_.empty())
        unlink(log_.c_str());
}

std::unique_ptr<TJackPlayer> TJackPlayer::Start(const std::string &server, const std::string &clientName,
                                                std::vector<float> samples, std::string *why)
{
    std::unique_ptr<TJackPlayer> player(new TJackPlayer);
    // Samples are in place before activation, because Process may run from then on.
    player->samples_ = std::move(samples);
    jack_status_t status;
    player->client_ = jack_client_open(clientName.c_str(),
                                       jack_options_t(JackNoStartServer | JackServerName | JackUseExactName),
                                       &status, server.c_str());
    if (!player->client_) {
        *why = "cannot connect to JACK server " + server;
        return nullptr;
    }
    player->port_ = jack_port_register(player->client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    // The order matters: an empty sound is refused because Process reads a sample before it checks
    // for the end, and the callback must be set before the client is activated.
    if (!player->port_ || player->samples_.empty() ||
        jack_set_process_callback(player->client_, &TJackPlayer::Process, player.get()) != 0 ||
        jack_activate(player->client_) != 0) {
        *why = "cannot start the JACK player " + clientName;
        return nullptr;
    }
    return player;
}

TJackPlayer::~TJackPlayer()
{
    if (client_) {
        // Deactivating first stops the callbacks, which use this object's members.
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

int TJackPlayer::Process(uint32_t frames, void *self)
{
    auto *p = static_cast<TJackPlayer *>(self);
    auto *out = static_cast<float *>(jack_port_get_buffer(p->port_, frames));
    // Stored once, in the first period, as the frame of sample 0. Only this thread writes it, so
    // the relaxed check is enough.
    if (p->firstFrame_.load(std::memory_order_relaxed) < 0)
        p->firstFrame_.store(jack_last_frame_time(p->client_), std::memory_order_release);
    for (uint32_t i = 0; i < frames; ++i) {
        out[i] = p->samples_[p->position_];
        if (++p->position_ == p->samples_.size())
            p->position_ = 0;
    }
    return 0;
}

int64_t TJackPlayer::TimeOfSample(uint64_t index) const
{
    const int64_t first = firstFrame_.load(std::memory_order_acquire);
    if (first < 0)
        return 0;
    // With a first frame of 1000, index 44100 is frame 45100, one second later at 44100 Hz. The
    // sum is made in 64 bits and then cut to JACK's 32-bit frame counter.
    return int64_t(jack_frames_to_time(client_, jack_nframes_t(uint64_t(first) + index)));
}

int64_t TJackPlayer::FramesNow() const
{
    return int64_t(jack_frame_time(client_));
}

int TJackPlayer::ConnectTo(const std::string &prefix)
{
    int connected = 0;
    // The list is null when no port matches, which the loop checks for. Only connections that JACK
    // accepts are counted.
    const char **ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    for (const char **p = ports; p && *p; ++p)
        if (std::string(*p).rfind(prefix, 0) == 0 && jack_connect(client_, jack_port_name(port_), *p) == 0)
            ++connected;
    jack_free(ports);
    return connected;
}

std::unique_ptr<TJackOnsets> TJackOnsets::Start(const std::string &server, const std::string &clientName,
                                                float threshold, std::string *why)
{
    std::unique_ptr<TJackOnsets> onsets(new TJackOnsets);
    // Set before activation, as Process compares against it from its first period.
    onsets->threshold_ = threshold;
    jack_status_t status;
    onsets->client_ = jack_client_open(clientName.c_str(),
                                       jack_options_t(JackNoStartServer | JackServerName | JackUseExactName),
                                       &status, server.c_str());
    if (!onsets->client_) {
        *why = "cannot connect to JACK server " + server;
        return nullptr;
    }
    onsets->port_ = jack_port_register(onsets->client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!onsets->port_ || jack_set_process_callback(onsets->client_, &TJackOnsets::Process, onsets.get()) != 0 ||
        jack_activate(onsets->client_) != 0) {
        *why = "cannot start the JACK onset client " + clientName;
        return nullptr;
    }
    return onsets;
}

TJackOnsets::~TJackOnsets()
{
    if (client_) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

bool TJackOnsets::ConnectFrom(const std::string &port)
{
    return jack_connect(client_, port.c_str(), jack_port_name(port_)) == 0;
}

int TJackOnsets::Process(uint32_t frames, void *self)
{
    auto *o = static_cast<TJackOnsets *>(self);
    const auto *in = static_cast<const float *>(jack_port_get_buffer(o->port_, frames));
    const jack_nframes_t first = jack_last_frame_time(o->client_);
    for (uint32_t i = 0; i < frames; ++i) {
        if (std::fabs(in[i]) < o->threshold_) {
            ++o->quiet_;
            continue;
        }
        const size_t n = o->count_.load(std::memory_order_relaxed);
        // 4410 frames are 100 ms at 44100 Hz. After 5000 quiet frames the first loud sample is
        // noted, but the next finds quiet_ at 0 and is not. Sound within the first 4410 frames
        // after activation is not noted either, and once kMax onsets are stored further ones are
        // dropped.
        if (o->quiet_ >= 4410 && n < kMax) {
            o->times_[n] = int64_t(jack_frames_to_time(o->client_, first + i));
            // The time is written before the count is released, so a reader that sees n + 1 also
            // sees the entry.
            o->count_.store(n + 1, std::memory_order_release);
        }
        o->quiet_ = 0;
    }
    return 0;
}

std::vector<int64_t> TJackOnsets::Times() const
{
    // Pairs with the release in Process. The first n entries are not written again and the vector
    // keeps its size, so they can be copied while the client runs.
    const size_t n = count_.load(std::memory_order_acquire);
    return std::vector<int64_t>(times_.begin(), times_.begin() + long(n));
}

int64_t JackNow()
{
    return int64_t(jack_get_time());
}

} // namespace gxtest
