// Chart: a scrolling history of its input's level, sent as a spectrum whose
// position 1024 is the newest level. It moves once per pass, or at most once per
// chart delay; between moves the same chart goes out again.
#include <algorithm>
#include <cstring>
#include <string>

#include "block_mean.h"
#include "chart.h"
#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

class TChart final : public TDetails {
public:
    explicit TChart(void *hostWindow) : TDetails(hostWindow, "Chart")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Value";
        R().OutputNames = "Chart spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        const uint64_t now = ClockMs();
        const bool waiting = delay != 0 && now - lastShift <= static_cast<uint64_t>(delay);
        if (!waiting) {
            lastShift = now;
            uint16_t *v = chart.Values;
            std::memmove(v, v + 1, (GX_BLOCK_SIZE - 1) * sizeof *v);
            v[GX_BLOCK_SIZE - 1] = gx::BlockMean(call.block);
        }
        *call.block = chart;
        return true;
    }

    void Show(void *parentWindow) override { ShowChartPanel(this, parentWindow); }

    void Hide() override { HideChartPanel(this); }

    // The text up to the first ","; empty keeps the delay, a text that is not a
    // number is reported and keeps it too. Held to the panel's range.
    void Open(const char *settingsText) override
    {
        int32_t parsed = delay;
        if (gx::ReadLeadingDecimalField(settingsText, parsed))
            delay = std::clamp(parsed, 0, kMaxChartDelay);
    }

    std::string Save() override { return gx::Decimal(delay); }
};

} // namespace

GX_MODULE(TChart, "PChart|Value Processing")
