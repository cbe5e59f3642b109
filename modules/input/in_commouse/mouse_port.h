// The serial port a mouse is on, without Qt in sight of the module's exports:
// 1200 baud, 7 data bits, no parity, one stop bit; received bytes are handed
// over on the main thread as they arrive.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TMousePort {
public:
    using TReceiver = std::function<void(const std::string &bytes)>;
    explicit TMousePort(TReceiver receiver);
    ~TMousePort();
    TMousePort(const TMousePort &) = delete;
    TMousePort &operator=(const TMousePort &) = delete;

    // Closes the port if open, then opens device. A port that cannot be opened
    // stays closed without a message; a line setting the device refuses (a pty
    // takes no 7 data bits) is left as the device has it.
    void Open(const std::string &device);
    void Close();
    bool IsOpen() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};
