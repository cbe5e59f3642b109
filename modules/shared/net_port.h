// Port texts of the network modules: a TCP service name ("http"), else a
// decimal number whose low 16 bits are the port, so the stored default "80055"
// is port 14519 at both ends.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

#include "gx_common.h"

namespace gxnet {

inline const char *const kDefaultPortText = "80055";

// The text without leading and trailing blanks and control characters.
inline std::string Trimmed(const std::string &text)
{
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// The port a text names, or nothing when it is neither a service nor a number.
inline std::optional<uint16_t> PortFromText(const std::string &text)
{
    if (!text.empty()) {
        servent entry{};
        servent *found = nullptr;
        char scratch[1024];
        if (getservbyname_r(text.c_str(), "tcp", &entry, scratch, sizeof scratch, &found) == 0 && found)
            return ntohs(static_cast<uint16_t>(found->s_port));
    }
    int32_t number = 0;
    if (!ParseDecimal(text, number))
        return std::nullopt;
    return static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFFu);
}

// As PortFromText, reporting a text that names no port the way the host shows
// conversion errors.
inline std::optional<uint16_t> PortOrReport(const std::string &text)
{
    const std::optional<uint16_t> port = PortFromText(text);
    if (!port)
        ReportConversionError(text);
    return port;
}

// Whether text is a numeric IPv4 or IPv6 address (never a name to look up).
inline bool IsIpAddress(const std::string &text)
{
    unsigned char scratch[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), scratch) == 1 || inet_pton(AF_INET6, text.c_str(), scratch) == 1;
}

} // namespace gxnet
