/*
 * Turns messages into datagram bytes and back without keeping any state. Encode writes one message
 * into a caller's buffer, while EncodeBatch checks a whole list first and then spreads it over as
 * many datagrams as it needs. On the receiving side DecodeAny picks the reader by the version byte
 * and empties the list when that reader refuses. Both directions run names through ValidName, so a
 * name that one side sends passes the same test on the other.
 */
#include "mailbox_wire.h"

#include <cstring>

namespace gx::mailbox::wire {

namespace {

const unsigned char kMagic[4] = {'G', 'X', 'M', 'B'};

void PutLe(unsigned char *at, uint64_t v)
{
    // Shifting rather than copying memory gives the same bytes on any host: 0x0102 becomes 02 01
    // and six zeros.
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

// May leave messages half filled when it refuses; DecodeAny clears them.
bool DecodeBatch(const unsigned char *data, size_t length, std::vector<TMessage> &messages)
{
    if (length < kBatchHead + kEntryHead + 1 || length > kMaxBatchDatagram)
        return false;
    if (std::memcmp(data, kMagic, 4) != 0 || data[4] != kBatchVersion || data[5] != 0)
        return false;
    const size_t count = data[6] | static_cast<size_t>(data[7]) << 8;
    // Every message needs at least its head: a count the datagram cannot hold
    // is refused before any storage grows.
    if (count == 0 || count > (length - kBatchHead) / kEntryHead)
        return false;
    messages.resize(count);
    size_t at = kBatchHead;
    for (size_t k = 0; k < count; ++k) {
        // at never passes length, so this subtraction cannot wrap, and the test must come before
        // the reads below.
        if (length - at < kEntryHead)
            return false;
        const size_t n = data[at];
        // The first entry has no earlier name to repeat, so a zero length is refused there.
        if (n > kMaxName || (n == 0 && k == 0) || length - at - kEntryHead < n)
            return false;
        TMessage &m = messages[k];
        if (n == 0) {
            m.name = messages[k - 1].name;
        } else {
            m.name.assign(reinterpret_cast<const char *>(data + at + kEntryHead), n);
            if (!ValidName(m.name))
                return false;
        }
        m.wParam = GetLe(data + at + 1);
        m.lParam = static_cast<int64_t>(GetLe(data + at + 9));
        at += kEntryHead + n;
    }
    return at == length;
}

void StartBatch(std::vector<TBatchDatagram> &datagrams)
{
    TBatchDatagram &d = datagrams.emplace_back();
    d.bytes.reserve(kMaxBatchDatagram);
    d.bytes.assign(kMagic, kMagic + 4);
    // The last two zeros hold the place of the count, which EncodeBatch fills in at the end.
    d.bytes.insert(d.bytes.end(), {kBatchVersion, 0, 0, 0});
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
        // The lead byte needs extra more bytes after it, so a name cut off inside a character
        // stops here before p[k] is read.
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not text.
        static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        // For example C0 AF decodes to 0x2F, under the 0x80 that a two-byte form must reach.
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

bool EncodeBatch(const std::vector<TMessage> &messages, std::vector<TBatchDatagram> &datagrams)
{
    datagrams.clear();
    if (messages.empty())
        return false;
    // All names are checked before the first datagram is built, so a refusal leaves datagrams
    // empty.
    for (const TMessage &m : messages)
        if (!ValidName(m.name))
            return false;
    const std::string *previous = nullptr; // the name before, in the same datagram
    for (const TMessage &m : messages) {
        // A repeated name costs only the 17-byte head: three messages named dmx take 8 + 20 + 17 +
        // 17 = 62 bytes. A new datagram must spell the name out again, since its reader has no
        // earlier entry, hence the reset of same below.
        bool same = previous && *previous == m.name;
        if (datagrams.empty() ||
            datagrams.back().bytes.size() + kEntryHead + (same ? 0 : m.name.size()) > kMaxBatchDatagram) {
            StartBatch(datagrams);
            same = false;
        }
        // Fetched after StartBatch, which can move the datagrams when the vector grows.
        TBatchDatagram &d = datagrams.back();
        unsigned char head[kEntryHead];
        head[0] = same ? 0 : static_cast<unsigned char>(m.name.size());
        PutLe(head + 1, m.wParam);
        PutLe(head + 9, static_cast<uint64_t>(m.lParam));
        d.bytes.insert(d.bytes.end(), head, head + kEntryHead);
        if (!same)
            d.bytes.insert(d.bytes.end(), m.name.begin(), m.name.end());
        ++d.messages;
        previous = &m.name;
    }
    for (TBatchDatagram &d : datagrams) {
        d.bytes[6] = static_cast<unsigned char>(d.messages);
        d.bytes[7] = static_cast<unsigned char>(d.messages >> 8);
    }
    return true;
}

bool DecodeAny(const unsigned char *data, size_t length, std::vector<TMessage> &messages)
{
    bool ok = false;
    // A datagram too short to have a version byte goes to DecodeBatch, whose length test refuses
    // it.
    if (length > 4 && data[4] == kVersion) {
        messages.resize(1);
        ok = Decode(data, length, messages[0]);
    } else {
        ok = DecodeBatch(data, length, messages);
    }
    if (!ok)
        messages.clear();
    return ok;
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
    // message is touched only after the checks have passed, so a refusal leaves it as it was.
    message.name = std::move(name);
    message.wParam = GetLe(data + 8);
    message.lParam = static_cast<int64_t>(GetLe(data + 16));
    return true;
}

} // namespace gx::mailbox::wire
