/*
 * Decides whether the user is asked about the port driver at start-up, and asks. The stored
 * setting is tested before the ports and the driver are queried.
 */
#include "TDriverQuestion.h"

#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "gx_ports.h"

namespace DriverQuestion {

bool DriverNotRunning()
{
    if (!qEnvironmentVariableIsEmpty("GLIMMERAX_PARPORT_EMU"))
        return false; // the emulated port needs no driver
    TGxDetectedPort ports[8];
    if (!GxDetectParallelPorts(ports, 8))
        return false;
    TGxPortDriverStatus status;
    GxPortDriverQuery(nullptr, &status);
    return status.State != GX_DRIVER_RUNNING;
}

bool AskAtStart(TGlimmeraxSettingsValues &settings, const QString &caption,
                const std::function<void()> &openDriverPage)
{
    if (settings.SmallPortQuery || !DriverNotRunning())
        return false;
    if (TMessages::Confirm(caption, Text, false)) {
        settings.SmallPortQuery = true; // not asked again
        if (openDriverPage)
            openDriverPage();
    }
    // No also answers true, but leaves SmallPortQuery as it was, so the next start can ask again.
    return true;
}

} // namespace DriverQuestion
