/*
 * Ties each module's lifetime to the library's shared driver link: the constructor attaches, the
 * destructor detaches, and in between the panel writes the chosen number straight into
 * portNumber_, which Port() looks up in the link's table.
 */
#include "parallel_module.h"

TParallelPortModule::TParallelPortModule(void *hostWindow, const char *name, bool detectOnShow)
    : TModuleBase(hostWindow, name), name_(name), detectOnShow_(detectOnShow)
{
    const bool open = TSmallPortLink::Library().Attach();
    R().Name = TSmallPortLink::Title(open, name);
    R().HasSettings = open;
}

TParallelPortModule::~TParallelPortModule()
{
    // The panel holds a pointer to portNumber_, so it has to go before this object does.
    HidePortPanel(panel_);
    TSmallPortLink::Library().Detach();
}

void TParallelPortModule::Show(void *parentWindow)
{
    if (!R().HasSettings) // no port driver: nothing to choose
        return;
    TSmallPortLink &link = TSmallPortLink::Library();
    if (detectOnShow_)
        DetectPorts(link.DetectedPorts);
    HidePortPanel(panel_);
    panel_ = ShowPortPanel(parentWindow, name_, link.DetectedPorts, &portNumber_);
}

void TParallelPortModule::Hide()
{
    HidePortPanel(panel_);
}

const TDetectedPort *TParallelPortModule::Port() const
{
    const TSmallPortLink &link = TSmallPortLink::Library();
    return link.IsOpen() ? UsablePort(link.DetectedPorts, portNumber_) : nullptr;
}
