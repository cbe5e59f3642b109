// LoadDesktop: asks the host to open another desktop file on every rising edge.
#include <string>

#include "gx_common.h"
#include "opendesk.h"
#include "rising_edge.h"

namespace {

class TLoadDesktop final : public TDetails {
public:
    explicit TLoadDesktop(void *hostWindow) : TDetails(hostWindow, "LoadDesktop")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().InputNames = "Desktop load pulse";
    }

    bool Action(const gx::TActionCall &call) override
    {
        // The edge test stands first in the chain so that it sees every block, even while the name
        // is blank or the host offers no LoadDesktop. A name of only spaces and tabs counts as
        // blank and loads nothing.
        if (gx::RisingEdge(edge, call.block) && fileName.find_first_not_of(" \t") != std::string::npos &&
            R().LoadDesktop)
            R().LoadDesktop(fileName.c_str());
        return false;
    }

    void Show(void *parentWindow) override { ShowOpenDeskPanel(this, parentWindow); }

    void Hide() override { HideOpenDeskPanel(this); }

    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        // Save writes the name alone, so it is the first item; NextItem works on a local copy of
        // the text.
        fileName = NextItem(list, ',');
    }

    std::string Save() override { return fileName; }
};

} // namespace

GX_MODULE(TLoadDesktop, "OLoadDesktop|Scene Control")
