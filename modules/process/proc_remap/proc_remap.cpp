// Conversion: maps a level through the user's table, in the 0-512 display scale;
// a level the table does not name becomes the default value.
#include <string>

#include "block_mean.h"
#include "conversion.h"
#include "gx_common.h"

namespace {

class TConversion final : public TDetails {
public:
    explicit TConversion(void *hostWindow) : TDetails(hostWindow, "Conversion")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Value";
        R().OutputNames = "Converted value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        FillBlock(call.block, Convert(*this, gx::BlockMean(call.block)));
        return true;
    }

    void Show(void *parentWindow) override { ShowConversionPanel(this, parentWindow); }

    void Hide() override { HideConversionPanel(this); }

    void Open(const char *settingsText) override { ReadSettingsText(*this, settingsText); }

    std::string Save() override { return SettingsText(*this); }
};

} // namespace

GX_MODULE(TConversion, "PConversion|Value Processing")
