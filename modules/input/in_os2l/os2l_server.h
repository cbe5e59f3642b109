// The OS2L TCP server: listens on a port of the machine's addresses (0 = a free
// one), takes up to kMaxClients connections at a time (more are closed at
// once), reads them in a thread of its own and applies each message to the
// cells. Held per connection: one read buffer and one message of at most
// TFramer::kMaxMessage bytes.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "os2l_cells.h"

namespace gx::os2l {

class TServer {
public:
    static constexpr int kMaxClients = 16;

    TServer(uint16_t port, TCells &cells);
    ~TServer();
    TServer(const TServer &) = delete;
    TServer &operator=(const TServer &) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    uint16_t Port() const { return port_; }
    const std::string &Problem() const { return problem_; }
    int Clients() const { return clients_.load(); }

private:
    void Run();

    TCells &cells_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    uint16_t port_ = 0;
    std::string problem_;
    std::atomic<int> clients_{0};
    std::thread thread_;
};

} // namespace gx::os2l
