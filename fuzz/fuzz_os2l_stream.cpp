// The OS2L reader as a TCP connection feeds it: the bytes arrive in chunks of
// the sizes the input's first bytes choose, are cut into objects and applied.
#include <cstdio>
#include <cstdlib>

#include "os2l_cells.h"
#include "os2l_framer.h"

namespace os2l = gx::os2l;

namespace {
[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the chunk sizes (1..256), so splits fall anywhere.
    if (size == 0)
        return 0;
    const size_t chunk = static_cast<size_t>(data[0]) + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    size_t left = size - 1;

    os2l::TFramer framer;
    os2l::TCells cells;
    uint32_t objects = 0;
    while (left > 0) {
        const size_t n = left < chunk ? left : chunk;
        framer.Feed(bytes, n, [&](const std::string &text) {
            // Brackets are counted, not matched: "{...]" ends an object too, and
            // the JSON reader refuses it.
            if (text.size() > os2l::TFramer::kMaxMessage || text.size() < 2 || text.front() != '{' ||
                (text.back() != '}' && text.back() != ']'))
                Fail("the framer handed on something that does not begin and end an object");
            ++objects;
            if (os2l::Apply(text, cells))
                cells.messages.fetch_add(1);
            else
                cells.ignored.fetch_add(1);
        });
        if (framer.Held() > 2 * os2l::TFramer::kMaxMessage)
            Fail("the framer holds more than one message");
        bytes += n;
        left -= n;
    }
    if (cells.messages.load() + cells.ignored.load() != objects)
        Fail("an object was neither applied nor ignored");
    for (const std::string &name : cells.ButtonNames())
        if (name.size() > os2l::kMaxName)
            Fail("a button name longer than the limit was kept");
    if (os2l::BeatInBar(cells.beat.load()) > 3)
        Fail("a beat outside the bar");
    return 0;
}
