// Conversion: maps a level through the user's table, in the 0-512 display scale;
// a level the table does not name becomes the default value.
#include <string>

#include "block_mean.h"
#include "conversion.h"
#include "gx_common.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Conversion")
{
    R().HasSettings = 1;
    R().InputCount = 1;
    R().OutputCount = 1;
    R().InputNames = "Value";
    R().OutputNames = "Converted value";
}

bool TDetails::Action(const gx::TActionCall &call)
{
    FillBlock(call.block, Convert(*this, gx::BlockMean(call.block)));
    return true;
}

void TDetails::Show(void *parentWindow)
{
    ShowConversionPanel(this, parentWindow);
}

void TDetails::Hide()
{
    HideConversionPanel(this);
}

void TDetails::Open(const char *settingsText)
{
    ReadSettingsText(*this, settingsText);
}

std::string TDetails::Save()
{
    return SettingsText(*this);
}

GX_MODULE(TDetails, "PConversion|Value Processing")
