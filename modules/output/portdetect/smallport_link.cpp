/*
 * Shares one driver connection among a library's instances by counting them, so each Attach needs
 * exactly one Detach.
 */
#include "smallport_link.h"

#include "gx_common.h"
#include "glimmerax_module.h"

TSmallPortLink &TSmallPortLink::Library()
{
    static TSmallPortLink link;
    return link;
}

bool TSmallPortLink::Attach()
{
    DetectPorts(DetectedPorts);
    // Counted even if opening fails, since Detach follows either way; a later Attach tries again.
    ++instances_;
    if (!driver_) {
        char message[GX_TEXT_BUFFER + 1] = {};
        driver_ = GxPortDriverOpen(message, GX_TEXT_BUFFER);
        if (!driver_)
            ReportError("EOSError", message);
    }
    return driver_ != nullptr;
}

void TSmallPortLink::Detach()
{
    if (instances_ > 0 && --instances_ == 0) {
        GxPortDriverClose(driver_);
        driver_ = nullptr;
    }
}
