// Select: the band between the two limits passes unchanged, every position
// outside it takes the band's mean.
#include <algorithm>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "pick.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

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

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSelect|Spectrum Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Select");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Spectrum";
    r->OutputNames = "Selected spectrum";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideSelectPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    const TDetails *d = Details(r);
    const auto mean = static_cast<uint16_t>(AverageRange(block, d->left, d->right));
    std::fill(block->Values, block->Values + (d->left - 1), mean);
    std::fill(block->Values + d->right, block->Values + GX_BLOCK_SIZE, mean);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowSelectPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideSelectPanel(Details(r));
}

// "left,right": an empty field keeps its limit, one that is not a number is
// reported and keeps it too. Limits outside 1..1024 are brought inside, and a
// left limit above the right one swaps them: the band between the two passes.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    TDetails *d = Details(r);
    std::string list = settingsText ? settingsText : "";
    int32_t left = d->left;
    int32_t right = d->right;
    const std::string leftField = NextItem(list, ',');
    if (!leftField.empty())
        gx::ReadDecimalField(leftField, left);
    const std::string rightField = NextItem(list, ',');
    if (!rightField.empty())
        gx::ReadDecimalField(rightField, right);
    left = ClampPosition(left);
    right = ClampPosition(right);
    d->left = std::min(left, right);
    d->right = std::max(left, right);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->left) + "," + gx::Decimal(d->right), buffer, maxLen);
}

} // extern "C"
