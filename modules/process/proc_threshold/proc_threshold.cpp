// AnalogDigital: splits a value, scaled to 0..255, into eight on/off bits;
// output 1 carries bit 7, output 8 bit 0.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kBits = 8;

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PAnalogDigital|Logic", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "AnalogDigital");
    r->MinHeight = 56;
    r->TitleTop = 8;
    r->OutputsTop = 32;
    r->InputCount = 1;
    r->OutputCount = kBits;
    r->InputNames = "Value to convert";
    r->OutputNames = gx::NumberedNames("Value bit ", kBits - 1, 0, " status");
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    // Every output gets its own copy of the arriving block, so each reads the input.
    const unsigned v = static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE)) / 20u;
    const int bit = kBits - outputIndex;
    const bool set = bit >= 0 && bit < kBits && ((v >> bit) & 1u) != 0;
    FillBlock(block, set ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
