#include "BeatMessages.h"

#include "gx_mailbox.h"

namespace beatmessages {

int PostBeat(int tempo)
{
    return gx::mailbox::PostToClass(kBeatReceiverClass, {kBeatMessage, 0, tempo});
}

int PostBar(int barBeat, int tempo)
{
    return gx::mailbox::PostToClass(kBarReceiverClass, {kBarMessage, uint64_t(barBeat), tempo});
}

void NotifyOutsideProgram()
{
    for (const gx::mailbox::TReceiverInfo &r : gx::mailbox::ListReceivers()) {
        if (r.className != kOutsideClass)
            continue;
        gx::mailbox::PostTo(kOutsideClass, r.title, {"2030", 434, 0});
        gx::mailbox::PostTo(kOutsideClass, r.title, {"2031", 434, 0});
        return; // the first one only, as a window lookup by class finds one
    }
}

} // namespace beatmessages
