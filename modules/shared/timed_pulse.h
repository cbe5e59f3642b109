// Require, TimeLimit, Extend and Keep: one on/off input, one on/off output and a
// time in milliseconds. They share their state, their settings text and the
// shape of their settings panel; only the rule that turns input and clock into
// the output differs.
#pragma once

#include <cstdint>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace gx::timed {

struct TPanel; // the settings controls while they are shown

// What the settings panel of one module says and allows.
struct TPanelLayout {
    const char *caption;
    const char *label;
    int maximum;
};

class TTimedPulse;

// Defined by timed_pulse_panel.h, which one Qt source file of each library includes.
void ShowPanel(TTimedPulse &m, void *parentWindow, const TPanelLayout &layout);
void HidePanel(TTimedPulse &m);

class TTimedPulse : public gx::TModuleBase {
public:
    TTimedPulse(void *hostWindow, const char *name, const char *inputName, const char *outputName,
                const TPanelLayout &layout)
        : TModuleBase(hostWindow, name), layout_(layout)
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = inputName;
        R().OutputNames = outputName;
    }

    void Show(void *parentWindow) override { ShowPanel(*this, parentWindow, layout_); }
    void Hide() override { HidePanel(*this); }

    // The first ","-separated field is the time. An empty field keeps it; a field
    // that is not a whole number keeps it too and is reported to the host.
    void Open(const char *settingsText) override { gx::ReadLeadingDecimalField(settingsText, time); }

    std::string Save() override { return gx::Decimal(time); }

    int32_t time = 50; // milliseconds
    TPanel *panel = nullptr;

protected:
    // Generated pulses are plain on/off blocks.
    static bool Send(TValueBlock *block, bool on)
    {
        FillBlock(block, on ? GX_VALUE_MAX : 0);
        return true;
    }

    // Milliseconds since mark; signed, so a mark ahead of the clock reads negative.
    static int64_t Since(uint64_t mark) { return static_cast<int64_t>(ClockMs() - mark); }

    bool running = false;
    uint64_t mark = 0;   // ClockMs of the moment that the rule measures from
    bool marked = false; // mark has been set at least once (Extend starts off)

private:
    const TPanelLayout layout_;
};

} // namespace gx::timed
