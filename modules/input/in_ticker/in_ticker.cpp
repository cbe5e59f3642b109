// Pulse: a free-running generator that sends a one-pass pulse every time its
// delay has run out, each pulse followed by at least one pass of 0.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "ticker.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Pulse")
{
    R().HasSettings = 1;
    R().OutputCount = 1;
    R().OutputNames = "Pulse";
}

bool TDetails::Action(const gx::TActionCall &call)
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

void TDetails::Show(void *parentWindow)
{
    ShowTickerPanel(this, parentWindow);
}

void TDetails::Hide()
{
    HideTickerPanel(this);
}

// A first field that is not a decimal number is an error: the delay stays.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    const std::string field = NextItem(list, ',');
    int32_t parsed = 0;
    if (ParseDecimal(field, parsed))
        delay = parsed;
    else
        ReportConversionError(field);
}

std::string TDetails::Save()
{
    return gx::Decimal(delay);
}

GX_MODULE(TDetails, "IPulse")
