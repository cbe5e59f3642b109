// Beat: a beat from one band of an audio spectrum. Output 1 is on while band 11
// reaches the beat level, output 2 carries the band's level itself.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int32_t kDefaultLevel = 2802;
constexpr int kBand = 11; // position in the spectrum, counting from 1

struct TDetails {
    int32_t level = kDefaultLevel;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PBeat|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Beat");
    r->InputCount = 2;
    r->OutputCount = 2;
    r->InputNames = "Audio spectrum|Beat level value";
    r->OutputNames = "Beat status|Current level value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == 2) {
        d->level = static_cast<int32_t>(AverageRange(block, 1, GX_BLOCK_SIZE));
        return 0;
    }
    const uint16_t band = block->Values[kBand - 1];
    if (outputIndex == 1) {
        if (!gx::PortWired(inputConnections, 2))
            d->level = kDefaultLevel;
        FillBlock(block, band < d->level ? 0 : GX_VALUE_MAX);
    } else {
        FillBlock(block, band);
    }
    return 1;
}

GX_EXPORT void show(TModuleRecord *, void *) {}
GX_EXPORT void hide(TModuleRecord *) {}

// The first ","-separated field is the beat level; anything that is not a whole
// number, the empty text included, gives the default level.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    std::string list = settingsText ? settingsText : "";
    int32_t level = kDefaultLevel;
    if (!ParseDecimal(NextItem(list, ','), level))
        level = kDefaultLevel;
    Details(r)->level = level;
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->level), buffer, maxLen);
}

} // extern "C"
