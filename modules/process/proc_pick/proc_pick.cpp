// Select: the band between the two limits passes unchanged, every position
// outside it takes the band's mean.
#include <algorithm>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "pick.h"

namespace {

int32_t ClampPosition(int32_t position)
{
    return std::clamp<int32_t>(position, 1, GX_BLOCK_SIZE);
}

} // namespace

void SetLeftLimit(TDetails *d, int32_t left)
{
    d->left = ClampPosition(left);
    d->right = std::max(d->right, d->left);
}

void SetRightLimit(TDetails *d, int32_t right)
{
    d->right = ClampPosition(right);
    d->left = std::min(d->left, d->right);
}

namespace {

class TSelect final : public TDetails {
public:
    explicit TSelect(void *hostWindow) : TDetails(hostWindow, "Select")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Spectrum";
        R().OutputNames = "Selected spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        TValueBlock *block = call.block;
        const auto mean = static_cast<uint16_t>(AverageRange(block, left, right));
        std::fill(block->Values, block->Values + (left - 1), mean);
        std::fill(block->Values + right, block->Values + GX_BLOCK_SIZE, mean);
        return true;
    }

    void Show(void *parentWindow) override { ShowSelectPanel(this, parentWindow); }

    void Hide() override { HideSelectPanel(this); }

    // "left,right": an empty field keeps its limit, one that is not a number is
    // reported and keeps it too. Limits outside 1..1024 are brought inside, and a
    // left limit above the right one swaps them: the band between the two passes.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t newLeft = left;
        int32_t newRight = right;
        const std::string leftField = NextItem(list, ',');
        if (!leftField.empty())
            gx::ReadDecimalField(leftField, newLeft);
        const std::string rightField = NextItem(list, ',');
        if (!rightField.empty())
            gx::ReadDecimalField(rightField, newRight);
        newLeft = ClampPosition(newLeft);
        newRight = ClampPosition(newRight);
        left = std::min(newLeft, newRight);
        right = std::max(newLeft, newRight);
    }

    std::string Save() override { return gx::Decimal(left) + "," + gx::Decimal(right); }
};

} // namespace

GX_MODULE(TSelect, "PSelect|Spectrum Processing")
