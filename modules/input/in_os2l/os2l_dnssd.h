// The OS2L service announced by DNS-SD ("_os2l._tcp") through the Avahi
// daemon, when one runs; Avahi's own thread does the work. Without a daemon
// nothing is announced and Problem() says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace gx::os2l {

class TAdvertisement {
public:
    explicit TAdvertisement(uint16_t port);
    ~TAdvertisement();
    TAdvertisement(const TAdvertisement &) = delete;
    TAdvertisement &operator=(const TAdvertisement &) = delete;

    // "" while the daemon takes the announcement.
    std::string Problem() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gx::os2l
