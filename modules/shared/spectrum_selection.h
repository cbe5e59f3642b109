// The selection SelectOutput and SelectInput share: an on block at one of the
// four pulse inputs selects that number; the settings text is the selection in
// decimal.
#pragma once

#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace gx::selection {

constexpr int kSelections = 4;
constexpr int kSpectra = 8;

// "Selection 1 pulse|...|Selection 4 pulse|"
inline std::string PulseNames()
{
    std::string list;
    for (int i = 1; i <= kSelections; ++i)
        list += "Selection " + gx::Decimal(i) + " pulse|";
    return list;
}

// "Selection 1 spectrum 1|...|Selection 4 spectrum 8|"
inline std::string SelectionSpectrumNames()
{
    std::string list;
    for (int i = 1; i <= kSelections; ++i)
        for (int j = 1; j <= kSpectra; ++j)
            list += "Selection " + gx::Decimal(i) + " spectrum " + gx::Decimal(j) + "|";
    return list;
}

class TSelection : public gx::TModuleBase {
public:
    TSelection(void *hostWindow, const char *name) : TModuleBase(hostWindow, name)
    {
        R().MinHeight = 56;
        R().OutputsTop = 32;
    }

    // The first field; one that is not a decimal number (the empty text too) is
    // reported and keeps the selection.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        gx::ReadDecimalField(NextItem(list, ','), selection_);
    }

    std::string Save() override { return gx::Decimal(selection_); }

protected:
    // A call for a pulse input (1..4) takes the selection from an on block and
    // answers true; such a call sends nothing.
    bool TakePulse(const gx::TActionCall &call)
    {
        if (call.input < 1 || call.input > kSelections)
            return false;
        if (BlockIsOn(call.block))
            selection_ = call.input;
        return true;
    }

    int32_t Selection() const { return selection_; }

private:
    int32_t selection_ = 1;
};

} // namespace gx::selection
