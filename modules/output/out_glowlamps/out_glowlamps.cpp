// MultiRGBLight: eight lamps, each with red, green and blue inputs (input k
// drives lamp (k - 1) / 3, component (k - 1) % 3). A lamp whose colour changes
// is repainted alone.
#include "block_mean.h"
#include "glowlamps.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "visual_levels.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

char *LampInputNames()
{
    std::string list;
    static const char *const components[] = {" red value|", " green value|", " blue value|"};
    for (int lamp = 1; lamp <= kLampCount; ++lamp)
        for (const char *component : components)
            list += "Light " + gx::Decimal(lamp) + component;
    return strdup(list.c_str());
}

} // namespace

GX_NO_SETTINGS_EXPORTS()

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("OMultiRGBLight|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "");
    r->MinHeight = 98;
    r->TitleTop = 34;
    r->InputCount = 3 * kLampCount;
    auto *d = new TDetails;
    d->inputNames = LampInputNames();
    r->InputNames = d->inputNames;
    r->Data = d;
    CreateGlowlampsView(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    TDetails *d = Details(r);
    FreeGlowlampsView(d);
    gx::FreeText(d->inputNames);
    delete d;
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    if (inputIndex < 1 || inputIndex > 3 * kLampCount)
        return 0;
    TDetails *d = Details(r);
    const int lamp = (inputIndex - 1) / 3;
    uint32_t &current = d->colours[static_cast<std::size_t>(lamp)];
    const uint32_t colour =
        gx::LampColour(current, (inputIndex - 1) % 3, gx::BlockMean(block), inputConnections, 3 * lamp + 1);
    if (colour != current) {
        current = colour;
        RepaintLamp(d, lamp);
    }
    return 0;
}

} // extern "C"
