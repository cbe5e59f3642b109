// NextProgram: asks the host for another program on every rising edge, by
// position or by offset from the current one.
#include <string>

#include "advprogram.h"
#include "gx_common.h"
#include "decimal_field.h"
#include "gx_module_support.h"
#include "rising_edge.h"

namespace {

class TNextProgram final : public TDetails {
public:
    explicit TNextProgram(void *hostWindow) : TDetails(hostWindow, "NextProgram")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().InputNames = "Load next program pulse";
        OfferServices().SelectProgram = &selectProgram;
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (gx::RisingEdge(edge, call.block) && selectProgram)
            selectProgram(value, absolute ? 1 : 0);
        return false;
    }

    void Show(void *parentWindow) override { ShowAdvProgramPanel(this, parentWindow); }

    void Hide() override { HideAdvProgramPanel(this); }

    // "value,1": the value (1 when not a number, without a report), absolute when
    // the second part is not blank.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        value = gx::NumberOr(NextItem(list, ','), 1);
        absolute = NextItem(list, ',').find_first_not_of(" \t") != std::string::npos;
    }

    std::string Save() override { return gx::Decimal(value) + "," + BoolText(absolute); }
};

} // namespace

GX_MODULE(TNextProgram, "ONextProgram|Scene Control")
