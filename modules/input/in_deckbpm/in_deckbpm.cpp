// BPMStudio: the mean tempo of the playing decks of BPM Studio, polled over
// HTTP by a thread of its own; the pass only reads the last result.
#include <string>

#include "deckbpm.h"
#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "BPMStudio")
{
    R().HasSettings = 1;
    R().OutputCount = 1;
    R().OutputNames = "BPM Value";
}

TDetails::~TDetails()
{
    Hide();
    thread.reset();
}

void TDetails::Apply(const std::string &newServer, int32_t newInterval)
{
    if (newServer == server && newInterval == interval)
        return;
    server = newServer;
    interval = newInterval;
    thread.reset();
    if (!server.empty())
        thread = StartThreadBPM(server, interval);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    FillBlock(call.block, thread ? ThreadResult(*thread) : 0);
    return true;
}

// server "," interval
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    const std::string newServer = NextItem(list, ',');
    const std::string field = NextItem(list, ',');
    int32_t newInterval = 100;
    if (!field.empty() && !gx::ReadDecimalField(field, newInterval))
        newInterval = 100;
    Apply(newServer, newInterval);
}

std::string TDetails::Save()
{
    return server + "," + gx::Decimal(interval);
}

GX_MODULE(TDetails, "IBPMStudio|Audio")
GX_MODULE_FINISH([] {})
