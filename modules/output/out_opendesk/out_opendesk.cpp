// LoadDesktop: asks the host to open another desktop file on every rising edge.
#include <string>

#include "gx_common.h"
#include "opendesk.h"
#include "rising_edge.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "LoadDesktop")
{
    R().HasSettings = 1;
    R().InputCount = 1;
    R().InputNames = "Desktop load pulse";
}

bool TDetails::Action(const gx::TActionCall &call)
{
    if (gx::RisingEdge(edge, call.block) && fileName.find_first_not_of(" \t") != std::string::npos &&
        R().LoadDesktop)
        R().LoadDesktop(fileName.c_str());
    return false;
}

void TDetails::Show(void *parentWindow)
{
    ShowOpenDeskPanel(this, parentWindow);
}

void TDetails::Hide()
{
    HideOpenDeskPanel(this);
}

void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    fileName = NextItem(list, ',');
}

std::string TDetails::Save()
{
    return fileName;
}

GX_MODULE(TDetails, "OLoadDesktop|Scene Control")
