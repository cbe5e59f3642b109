// TimeLimit: the output follows the input for at most the time; after that it
// stays off until the input goes off and on again.
#include "timed_pulse.h"

namespace {

const gx::timed::TPanelLayout kPanel{"Keep Settings", "Keep time (ms):", 60000};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PTimeLimit|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    return gx::timed::Create(hostWindow, "TimeLimit", "Status", "Time limited status");
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::timed::Destroy(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    gx::timed::TDetails *d = gx::timed::Details(r);
    if (!BlockIsOn(block)) {
        d->running = false;
        return gx::timed::Send(block, false);
    }
    if (!d->running) {
        d->running = true;
        d->mark = ClockMs();
        return gx::timed::Send(block, true);
    }
    return gx::timed::Send(block, gx::timed::Since(d->mark) <= d->time);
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
