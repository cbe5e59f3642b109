// Pulse: a free-running generator that sends a one-pass pulse every time its
// delay has run out, each pulse followed by at least one pass of 0.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "ticker.h"

namespace {

class TPulse final : public TDetails {
public:
    explicit TPulse(void *hostWindow) : TDetails(hostWindow, "Pulse")
    {
        R().HasSettings = 1;
        R().OutputCount = 1;
        R().OutputNames = "Pulse";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (pulsedLastPass) {
            pulsedLastPass = false;
            FillBlock(call.block, 0);
            return true;
        }
        const uint64_t now = ClockMs();
        const int64_t elapsed = static_cast<int64_t>(now - lastPulse);
        if (!pulsedEver || elapsed > delay) {
            lastPulse = now;
            pulsedLastPass = true;
            pulsedEver = true;
            FillBlock(call.block, GX_VALUE_MAX);
        } else {
            FillBlock(call.block, 0);
        }
        return true;
    }

    void Show(void *parentWindow) override { ShowTickerPanel(this, parentWindow); }

    void Hide() override { HideTickerPanel(this); }

    // A first field that is not a decimal number is an error: the delay stays.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string field = NextItem(list, ',');
        int32_t parsed = 0;
        if (ParseDecimal(field, parsed))
            delay = parsed;
        else
            ReportConversionError(field);
    }

    std::string Save() override { return gx::Decimal(delay); }
};

} // namespace

GX_MODULE(TPulse, "IPulse")
