#include "RunningInstance.h"

#include <string>

#include "gx_mailbox.h"

namespace beatscan {

bool HandOverToRunningInstance()
{
    const std::string title = "Beat Detection";
    if (!gx::mailbox::ReceiverExists("TformBeatscan", &title))
        return false;
    // A receiver that is listed but takes nothing belongs to a process that
    // is gone: then this one is the detector.
    return gx::mailbox::PostTo("TformBeatscan", title, {kShowMessage, 0, 0});
}

} // namespace beatscan
