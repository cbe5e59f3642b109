// Require: the input must stay on for longer than the time before the output follows;
// short blips never get through.
#include "timed_pulse.h"

namespace {

const gx::timed::TPanelLayout kPanel{"Require Settings", "Require time (ms):", 10000};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PRequire|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    return gx::timed::Create(hostWindow, "Require", "Input status", "Output status");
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
    const uint64_t now = ClockMs();
    if (!d->running) {
        d->running = true;
        d->mark = now;
    }
    return gx::timed::Send(block, static_cast<int64_t>(now - d->mark) > d->time);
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
