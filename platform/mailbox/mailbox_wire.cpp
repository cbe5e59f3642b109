#include "mailbox_wire.h"

#include <cstring>

namespace gx::mailbox::wire {

namespace {

const unsigned char kMagic[4] = {'G', 'X', 'M', 'B'};

void PutLe(unsigned char *at, uint64_t v)
{
    for (int k = 0; k < 8; ++k)
        at[k] = static_cast<unsigned char>(v >> (8 * k));
}

uint64_t GetLe(const unsigned char *at)
{
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k)
        v |= static_cast<uint64_t>(at[k]) << (8 * k);
    return v;
}

} // namespace

bool ValidName(const std::string &text)
{
    if (text.empty() || text.size() > kMaxName)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                return false;
            ++p;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not text.
        static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

size_t Encode(const TMessage &message, unsigned char *out)
{
    if (!ValidName(message.name))
        return 0;
    std::memcpy(out, kMagic, 4);
    out[4] = kVersion;
    out[5] = static_cast<unsigned char>(message.name.size());
    out[6] = out[7] = 0;
    PutLe(out + 8, message.wParam);
    PutLe(out + 16, static_cast<uint64_t>(message.lParam));
    std::memcpy(out + kHead, message.name.data(), message.name.size());
    return kHead + message.name.size();
}

bool Decode(const unsigned char *data, size_t length, TMessage &message)
{
    if (length < kHead + 1 || length > kMaxDatagram)
        return false;
    if (std::memcmp(data, kMagic, 4) != 0 || data[4] != kVersion || data[6] != 0 || data[7] != 0)
        return false;
    const size_t n = data[5];
    if (n == 0 || kHead + n != length)
        return false;
    std::string name(reinterpret_cast<const char *>(data + kHead), n);
    if (!ValidName(name))
        return false;
    message.name = std::move(name);
    message.wParam = GetLe(data + 8);
    message.lParam = static_cast<int64_t>(GetLe(data + 16));
    return true;
}

} // namespace gx::mailbox::wire
