// The fixture definition reader: any bytes are either read as a whole
// definition that keeps its own rules, or refused with a reason.
#include <cstdio>
#include <cstdlib>

#include "fixture_definition.h"

namespace fx = gx::fixtures;

namespace {
// Aborts instead of returning, since libFuzzer counts an abort as a crash and keeps the input that
// caused it.
[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Borrows the fuzzer's buffer without copying, so the array must not be used after this call
    // returns.
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fx::TDefinition definition;
    std::string error;
    if (!fx::ParseDefinition(xml, &definition, &error)) {
        if (error.empty())
            Fail("a refused definition gave no reason");
        return 0;
    }
    // Both limits are inclusive: exactly kMaxChannels channels still pass.
    if (definition.channels.size() > static_cast<size_t>(fx::kMaxChannels) ||
        definition.modes.size() > static_cast<size_t>(fx::kMaxModes))
        Fail("a definition over the limits was read");
    for (const fx::TMode &mode : definition.modes) {
        if (definition.Mode(mode.name) == nullptr)
            Fail("a mode cannot be found by its name");
        // Mode entries are indices into definition.channels, checked before InputsOf gets the
        // mode.
        for (int channel : mode.channels)
            if (channel < 0 || channel >= static_cast<int>(definition.channels.size()))
                Fail("a mode names a channel the definition lacks");
        // Inputs are bounded by the mode's own channel list, not the definition's: with width 4,
        // coarse must be 0..3, while fine may also be -1.
        const int width = static_cast<int>(mode.channels.size());
        for (const fx::TInput &input : fx::InputsOf(definition, mode))
            if (input.coarse < 0 || input.coarse >= width || input.fine < -1 || input.fine >= width)
                Fail("an input lies outside its mode");
    }
    return 0;
}
