/*
 * Runs a private olad process for tests and removes its traces afterwards. Starting writes a
 * configuration into a temporary folder, forks the daemon and polls its TCP port until a
 * connection succeeds or the process ends. The process id ties the steps together: it is positive
 * while there is a child to stop and reap, and starting and stopping both check it first. The
 * network namespace is entered by a separate call, which has to come before the start because a
 * child inherits the namespace of its parent.
 */
#include "ola_daemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace gxtest {

namespace {

// Every plug-in of OLA 0.10 that reaches the network or a device file. The
// Dummy plug-in stays: its device is the patchable output of the tests.
const char *const kSilenced[] = {"artnet",  "e131",    "espnet", "ftdidmx", "gpio",       "karate",  "kinet",
                                 "milinst", "opendmx", "openpixelcontrol", "osc", "pathport", "renard",
                                 "sandnet", "shownet", "spi",    "stageprofi", "uartdmx",  "usbdmx",  "usbserial"};

// Searches PATH first and then the system folders, since an ordinary user's PATH often lacks the
// sbin ones. The first hit wins, and the output stays untouched when nothing is found.
bool FindProgram(const char *name, std::string &path)
{
    const char *env = std::getenv("PATH");
    std::stringstream dirs(std::string(env ? env : "") + ":/usr/sbin:/usr/bin:/sbin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Binding to port 0 lets the kernel choose a number, which getsockname then reads back. The socket
// is closed so that olad can bind the number itself; 0 means failure.
uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// An accepted connection is proof enough that something listens; no data is sent.
bool Answers(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

} // namespace

std::string EnterPrivateNetwork()
{
    if (geteuid() != 0)
        return "not root: olad shares this machine's network (its network plug-ins are off)";
    // Moves only the calling thread, and threads and children created later inherit the namespace,
    // so call this before either exists.
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace: ") + std::strerror(errno);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first because setting them replaces the whole set.
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        close(fd);
    return up ? "olad runs in a network namespace with loopback only"
              : std::string("loopback of the network namespace stays down: ") + std::strerror(errno);
}

OlaDaemon::OlaDaemon()
{
    // Must be a writable array: mkdtemp replaces the X characters in place. If it fails, the
    // folder name stays empty and starting is refused.
    char folder[] = "/tmp/gx-olad.XXXXXX";
    if (mkdtemp(folder))
        folder_ = folder;
}

OlaDaemon::~OlaDaemon()
{
    // Comes before the removal, because olad still writes to the folder while it ends.
    Stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// Calling it again while a child is held returns true at once. A missing program or user also
// clears the availability flag, while other failures only set the reason.
bool OlaDaemon::Start()
{
    if (pid_ > 0)
        return true;
    std::string olad, setpriv;
    if (folder_.empty()) {
        reason_ = "no temporary folder for olad's configuration";
        return false;
    }
    if (!FindProgram("olad", olad)) {
        reason_ = "olad is not installed (Debian package ola)";
        available_ = false;
        return false;
    }
    const bool root = geteuid() == 0;
    const passwd *user = root ? getpwnam("olad") : nullptr;
    if (root && (!user || !FindProgram("setpriv", setpriv))) {
        reason_ = "running as root, and olad refuses root: needs the olad user (package ola) and setpriv";
        available_ = false;
        return false;
    }
    // Zero means no port was chosen yet. A start after a stop keeps the same port and
    // configuration files.
    if (port_ == 0) {
        for (const char *plugin : kSilenced)
            std::ofstream(folder_ + "/ola-" + plugin + ".conf") << "enabled = false\n";
        port_ = FreePort();
    }
    if (root) {
        // olad writes its configuration back at the end.
        chown(folder_.c_str(), user->pw_uid, user->pw_gid);
        // The files were created by root, so handing over the folder alone would leave them
        // unwritable for olad.
        for (const auto &f : std::filesystem::directory_iterator(folder_))
            chown(f.path().c_str(), user->pw_uid, user->pw_gid);
    }
    // These strings are named locals because the argument list holds bare pointers into them,
    // which must stay valid until the exec.
    const std::string port = std::to_string(port_);
    const std::string reuid = root ? "--reuid=" + std::to_string(user->pw_uid) : "";
    const std::string regid = root ? "--regid=" + std::to_string(user->pw_gid) : "";
    std::vector<const char *> argv;
    // setpriv changes the user and then replaces itself with olad, so the forked process id is the
    // daemon's own.
    if (root)
        argv = {setpriv.c_str(), reuid.c_str(), regid.c_str(), "--clear-groups"};
    for (const char *a : {olad.c_str(), "-c", folder_.c_str(), "--no-http", "--no-register-with-dns-sd", "-l",
                          "3", "-r", port.c_str()})
        argv.push_back(a);
    argv.push_back(nullptr);
    const std::string log = folder_ + "/olad.log";
    const pid_t pid = fork();
    if (pid == 0) {
        // Appending keeps the output of earlier starts in the same log.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execv(argv[0], const_cast<char *const *>(argv.data()));
        // Reached only if the exec failed. Unlike exit, it skips the exit handlers and stream
        // buffers copied from the parent.
        _exit(127);
    }
    if (pid < 0) {
        reason_ = std::string("cannot start olad: ") + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A child that has ended is reaped here, so the id is cleared to keep a later stop from
        // signalling a number the system may have reused. An end by signal is reported as -1.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            reason_ = "olad ended at start (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                      "): " + LogTail();
            return false;
        }
        if (Answers(port_))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reason_ = "olad did not answer on port " + port + " within 20 s: " + LogTail();
    Stop();
    return false;
}

void OlaDaemon::Stop()
{
    if (pid_ <= 0)
        return;
    // SIGTERM lets olad write its configuration and leave; after ten seconds SIGKILL follows,
    // which cannot be ignored, so the wait after it may block.
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

std::string OlaDaemon::LogTail() const
{
    std::ifstream in(folder_ + "/olad.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the end, where the last messages are: of 2500 bytes, the first 500 are dropped. A
    // missing log gives an empty text.
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

} // namespace gxtest
