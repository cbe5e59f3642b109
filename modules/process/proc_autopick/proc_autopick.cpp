// AutoSelect: four pairs of spectrum inputs; the pair whose input changed last
// by at least the trigger difference goes through, "a" on output 1, "b" on 2.
#include <algorithm>
#include <cstring>
#include <string>

#include "autopick.h"
#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

// Whether some position differs from the stored block by at least the limit.
// The largest difference over the whole block, without stopping early, lets
// the loop run on whole vectors.
bool ChangedBy(const TValueBlock &block, const TValueBlock &stored, int64_t limit)
{
    uint16_t largest = 0;
    for (int j = 0; j < GX_BLOCK_SIZE; ++j) {
        const uint16_t a = block.Values[j];
        const uint16_t b = stored.Values[j];
        largest = std::max(largest, static_cast<uint16_t>(a > b ? a - b : b - a));
    }
    return largest >= limit;
}

} // namespace

namespace {

class TAutoSelect final : public TDetails {
public:
    explicit TAutoSelect(void *hostWindow) : TDetails(hostWindow, "AutoSelect")
    {
        R().HasSettings = 1;
        R().InputCount = kAutoSelectInputs;
        R().OutputCount = 2;
        std::string inputs;
        for (int p = 1; p <= kPairs; ++p)
            inputs += "Spectrum " + gx::Decimal(p) + "a|Spectrum " + gx::Decimal(p) + "b|";
        SetInputNames(inputs);
        R().OutputNames = "Selected spectrum a|Selected spectrum b";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input < 1 || call.input > kAutoSelectInputs)
            return false;
        // A slow drift is measured against the last block that counted, not the last one.
        TValueBlock &last = stored[call.input - 1];
        if (ChangedBy(*call.block, last, int64_t{10} * triggerDifference)) {
            selectedPair = (call.input + 1) / 2;
            std::memcpy(&last, call.block, sizeof last);
        }
        const int pair = (call.input + 1) / 2;
        const int side = call.input % 2 == 1 ? 1 : 2; // "a" inputs go out on 1, "b" on 2
        return pair == selectedPair && call.output == side;
    }

    void Show(void *parentWindow) override { ShowAutoSelectPanel(this, parentWindow); }

    void Hide() override { HideAutoSelectPanel(this); }

    // "pair,difference": a field that is not a decimal number (an empty one too) is
    // reported and keeps its setting.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        gx::ReadDecimalField(NextItem(list, ','), selectedPair);
        gx::ReadDecimalField(NextItem(list, ','), triggerDifference);
    }

    std::string Save() override { return gx::Decimal(selectedPair) + "," + gx::Decimal(triggerDifference); }
};

} // namespace

GX_MODULE(TAutoSelect, "PAutoSelect|Spectrum Flow")
