// Extend: the output stays on for the time after the input goes off, so every
// pulse is lengthened by the time.
#include "timed_pulse.h"

namespace {

const gx::timed::TPanelLayout kPanel{"Extend Settings", "Extend time (ms):", 10000};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PExtend|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    return gx::timed::Create(hostWindow, "Extend", "Status", "Extended status");
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::timed::Destroy(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    gx::timed::TDetails *d = gx::timed::Details(r);
    if (BlockIsOn(block)) {
        d->running = true;
        return gx::timed::Send(block, true);
    }
    if (d->running) {
        // The time runs from the moment the input went off.
        d->running = false;
        d->mark = ClockMs();
        d->marked = true;
    }
    // Until the input has been on once there is nothing to extend, whatever the clock reads.
    return gx::timed::Send(block, d->marked && gx::timed::Since(d->mark) <= d->time);
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    gx::timed::ShowPanel(gx::timed::Details(r), parentWindow, kPanel);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    gx::timed::HidePanel(gx::timed::Details(r));
}

GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    gx::timed::Open(r, settingsText);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return gx::timed::Save(r, buffer, maxLen);
}

} // extern "C"
