// Require, TimeLimit, Extend and Keep: one on/off input, one on/off output and a
// time in milliseconds. They share their state, their settings text and the
// shape of their settings panel; only the rule that turns input and clock into
// the output differs.
#pragma once

#include <cstdint>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"

namespace gx::timed {

struct TPanel; // the settings controls while they are shown

struct TDetails {
    bool running = false;
    uint64_t mark = 0;  // ClockMs of the moment that the rule measures from
    bool marked = false; // mark has been set at least once (Extend starts off)
    int32_t time = 50;  // milliseconds
    TPanel *panel = nullptr;
};

// What the settings panel of one module says and allows.
struct TPanelLayout {
    const char *caption;
    const char *label;
    int maximum;
};

// Defined by timed_pulse_panel.h, which one Qt source file of each library includes.
void ShowPanel(TDetails *d, void *parentWindow, const TPanelLayout &layout);
void HidePanel(TDetails *d);

inline TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// Milliseconds since mark; signed, so a mark ahead of the clock reads negative.
inline int64_t Since(uint64_t mark)
{
    return static_cast<int64_t>(ClockMs() - mark);
}

inline TModuleRecord *Create(void *hostWindow, const char *name, const char *inputName, const char *outputName)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, name);
    r->HasSettings = 1;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = inputName;
    r->OutputNames = outputName;
    r->Data = new TDetails;
    return r;
}

inline void Destroy(TModuleRecord *r)
{
    HidePanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

// Generated pulses are plain on/off blocks.
inline TGxBool Send(TValueBlock *block, bool on)
{
    FillBlock(block, on ? GX_VALUE_MAX : 0);
    return 1;
}

// The first ","-separated field is the time. An empty field keeps it; a field
// that is not a whole number keeps it too and is reported to the host.
inline void Open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    std::string list = settingsText;
    const std::string field = NextItem(list, ',');
    if (field.empty())
        return;
    int32_t time = 0;
    if (ParseDecimal(field, time))
        Details(r)->time = time;
    else
        ReportConversionError(field);
}

inline int32_t Save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->time), buffer, maxLen);
}

} // namespace gx::timed
