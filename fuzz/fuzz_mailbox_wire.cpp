// The mailbox wire decoder: any datagram either decodes or is refused, and
// what decodes travels again as the same messages.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mailbox/mailbox_wire.h"

namespace wire = gx::mailbox::wire;

namespace {
[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Equality for the round trip: name and both parameters must match.
bool Same(const gx::mailbox::TMessage &a, const gx::mailbox::TMessage &b)
{
    return a.name == b.name && a.wParam == b.wParam && a.lParam == b.lParam;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<gx::mailbox::TMessage> messages;
    if (!wire::DecodeAny(data, size, messages)) {
        // The vector started empty, so anything in it now was left by the failed decode.
        if (!messages.empty())
            Fail("a refused datagram left messages");
        return 0;
    }
    // One list of messages may be spread over several datagrams, each recording how many it
    // carries.
    std::vector<wire::TBatchDatagram> datagrams;
    if (!wire::EncodeBatch(messages, datagrams))
        Fail("decoded messages cannot travel again");
    std::vector<gx::mailbox::TMessage> again, part;
    for (const wire::TBatchDatagram &d : datagrams) {
        // part is reused, so each decode must replace its contents: after datagrams of 3 and 2
        // messages it must hold 2, not 5.
        if (!wire::DecodeAny(d.bytes.data(), d.bytes.size(), part) || part.size() != d.messages)
            Fail("an encoded datagram does not decode");
        again.insert(again.end(), part.begin(), part.end());
    }
    // Must precede the loop below, which indexes again by the size of messages.
    if (again.size() != messages.size())
        Fail("messages lost on the way");
    for (size_t k = 0; k < messages.size(); ++k)
        if (!Same(messages[k], again[k]))
            Fail("a message changed on the way");
    // A version 1 datagram that decodes reads alike through both decoders.
    gx::mailbox::TMessage one;
    // Checked one way only, as Decode may refuse what DecodeAny accepts. The size test comes first
    // so that messages[0] exists when it is read.
    if (wire::Decode(data, size, one) && (messages.size() != 1 || !Same(one, messages[0])))
        Fail("the two decoders disagree");
    return 0;
}
