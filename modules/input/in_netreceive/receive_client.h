// The TCP side of NetworkClient: connects without waiting (the host name is
// looked up in the background), hands over whatever arrives, and tells when the
// connection is made or lost. It never sends anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TReceiveClient {
public:
    // What arrives in one read is at most this many bytes.
    static constexpr size_t kReadChunk = 64 * 1024;

    struct Handlers {
        std::function<void(const unsigned char *bytes, size_t count)> received;
        std::function<void()> connectedOrLost; // also a failed attempt
    };

    explicit TReceiveClient(Handlers handlers);
    ~TReceiveClient();
    TReceiveClient(const TReceiveClient &) = delete;
    TReceiveClient &operator=(const TReceiveClient &) = delete;

    // Starts connecting to host (a numeric address or a name) at port.
    void Connect(const std::string &host, uint16_t port);
    void Close();
    bool IsClosed() const;
    bool IsConnected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The audible sign that the receive queue overflowed and was emptied.
void SoundQueueOverflow();
