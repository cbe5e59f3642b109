// NetworkServer throughput: one server, 1, 10 and 50 clients on loopback, all
// 32 channels changing on every pass (value mode: 32 units per client per
// pass). Passes run back to back (the throughput), then every 10 ms as the
// clock runs them (the cost of a tick in a show); each pass is followed by the
// event loop as between two ticks. The clients read in a thread of their own.
//
// Reports units delivered per second (over all clients) and the time of one
// tick: the pass (32 action calls) and the event loop after it, where the
// pass's bytes go out to every client.
//   bench_network [--seconds S]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "module_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

int Connect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Percentiles {
    double median, p99, max;
};

Percentiles Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

void Run(gxtest::ModuleLibrary &lib, int clients, double seconds, bool paced)
{
    const uint16_t port = FreePort();
    gxtest::ModuleInstance server(lib);
    server.open(std::to_string(port) + ",");

    std::vector<int> fds;
    for (int i = 0; i < clients; ++i)
        fds.push_back(Connect(port));
    std::atomic<bool> stop{false};
    std::atomic<long long> received{0};
    std::atomic<int> ended{0};
    std::thread reader([&] {
        std::vector<pollfd> polls;
        for (int fd : fds)
            polls.push_back({fd, POLLIN, 0});
        std::vector<char> buf(1 << 16);
        while (!stop) {
            if (::poll(polls.data(), polls.size(), 50) <= 0)
                continue;
            for (pollfd &p : polls) {
                if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(p.fd, buf.data(), buf.size(), MSG_DONTWAIT);
                if (n > 0) {
                    received += n;
                } else if (n == 0) {
                    ++ended;
                    p.fd = -1;
                }
            }
        }
    });

    std::string all;
    for (int k = 0; k < 32; ++k)
        all += "1|";
    // Let the server accept everyone (each gets the 128-byte full state).
    const auto acceptBy = Clock::now() + std::chrono::seconds(10);
    while (received < 128LL * clients && Clock::now() < acceptBy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const long long start = received;

    std::vector<double> passUs, tickUs;
    long long passes = 0;
    const auto t0 = Clock::now();
    const auto until = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        ++passes;
        const auto a = Clock::now();
        for (int k = 1; k <= 32; ++k) {
            TValueBlock b = gxtest::Block(static_cast<uint16_t>((passes + k) % 5119 + 1));
            server.action(k, 0, b, all, "");
        }
        const auto b = Clock::now();
        QCoreApplication::processEvents();
        const auto c = Clock::now();
        passUs.push_back(Micros(b - a));
        tickUs.push_back(Micros(c - a));
        if (paced)
            std::this_thread::sleep_until(a + std::chrono::milliseconds(10));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    // Let the last bytes arrive before counting.
    const auto drainBy = Clock::now() + std::chrono::seconds(2);
    const long long expected = start + passes * 32LL * 4 * clients;
    while (received < expected && Clock::now() < drainBy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stop = true;
    reader.join();
    for (int fd : fds)
        ::close(fd);

    const long long units = (received - start) / 4;
    const Percentiles pass = Of(passUs), tick = Of(tickUs);
    std::printf("%s %3d clients  %8lld passes  %10.0f units/s  delivered %5.1f %%  dropped clients %d  "
                "pass %6.2f / %6.2f us (median / p99)  tick %7.1f / %7.1f / %7.1f us (median / p99 / max)\n",
                paced ? "every 10 ms " : "back to back", clients, passes, units / elapsed, 100.0 * units / (passes * 32.0 * clients), ended.load(),
                pass.median, pass.p99, tick.median, tick.p99, tick.max);
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
    QCoreApplication app(argc, argv);
    gxtest::ModuleLibrary lib("out_netsend");
    std::printf("== bench_network: all 32 channels changing every pass, %.0f s each\n", seconds);
    for (bool paced : {false, true})
        for (int clients : {1, 10, 50})
            Run(lib, clients, seconds, paced);
    return 0;
}
