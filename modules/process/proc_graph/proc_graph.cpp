// Chart: a scrolling history of its input's level, sent as a spectrum whose
// position 1024 is the newest level. It moves once per pass, or at most once per
// chart delay; between moves the same chart goes out again.
#include <algorithm>
#include <cstring>
#include <string>

#include "block_mean.h"
#include "chart.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PChart|Value Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Chart");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Value";
    r->OutputNames = "Chart spectrum";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideChartPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const uint64_t now = ClockMs();
    const bool waiting = d->delay != 0 && now - d->lastShift <= static_cast<uint64_t>(d->delay);
    if (!waiting) {
        d->lastShift = now;
        uint16_t *v = d->chart.Values;
        std::memmove(v, v + 1, (GX_BLOCK_SIZE - 1) * sizeof *v);
        v[GX_BLOCK_SIZE - 1] = gx::BlockMean(block);
    }
    *block = d->chart;
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowChartPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideChartPanel(Details(r));
}

// The text up to the first ","; empty keeps the delay, a text that is not a
// number is reported and keeps it too. Held to the panel's range.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    std::string list = settingsText;
    const std::string field = NextItem(list, ',');
    if (field.empty())
        return;
    int32_t delay = 0;
    if (!ParseDecimal(field, delay)) {
        ReportConversionError(field);
        return;
    }
    Details(r)->delay = std::clamp(delay, 0, kMaxChartDelay);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->delay), buffer, maxLen);
}

} // extern "C"
