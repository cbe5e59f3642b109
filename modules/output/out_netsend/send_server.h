// The TCP side of NetworkServer: listens, accepts, and sends the same bytes to
// every connected client without ever waiting on the network. Clients never
// send anything; whatever they do send is read and thrown away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSendServer {
public:
    // Bytes a client that falls this far behind is disconnected: it would
    // otherwise make the server buffer without limit. It reconnects and gets the
    // full state again, which dropping units could not give it.
    static constexpr size_t kMaxBacklog = 64 * 1024;
    // Clients one server serves; further ones are closed as soon as accepted,
    // so idle connections cannot use up the program's file descriptors.
    static constexpr int kMaxClients = 256;
    // When accepting fails for want of descriptors the server stops accepting
    // (the kernel keeps the waiting clients) and tries again after this long or
    // as soon as a client leaves.
    static constexpr int kAcceptRetryMs = 250;

    // greeting: what a newly accepted client receives first.
    explicit TSendServer(std::function<std::string()> greeting);
    ~TSendServer();
    TSendServer(const TSendServer &) = delete;
    TSendServer &operator=(const TSendServer &) = delete;

    // Listens on port at address (empty: every interface); false when the
    // address is not an IP address or the port cannot be bound.
    bool Listen(const std::string &address, uint16_t port);
    // Disconnects every client and stops listening.
    void Close();
    bool IsListening() const;
    int ClientCount() const;

    // Queues bytes for every connected client; they leave together once the
    // current pass is over.
    void Broadcast(const std::string &bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
