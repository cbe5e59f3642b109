// Differentiate: each position becomes the sum of its rises over the last
// `depth` passes (falls count as nothing), at most full scale.
#include <algorithm>
#include <cstring>
#include <string>

#include "delta.h"
#include "gx_common.h"
#include "gx_module_support.h"

void SetDepth(TDetails *d, int32_t depth)
{
    d->depth = std::clamp(depth, kMinDepth, kMaxDepth);
    d->history.assign(static_cast<size_t>(d->depth), TValueBlock{});
    d->oldest = 0;
}

namespace {

class TDifferentiate final : public TDetails {
public:
    explicit TDifferentiate(void *hostWindow) : TDetails(hostWindow, "Differentiate")
    {
        R().HasSettings = 1;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Spectrum";
        R().OutputNames = "Differentiated spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        TValueBlock *block = call.block;
        uint16_t *sums = rises.Values;
        std::fill(sums, sums + GX_BLOCK_SIZE, uint16_t{0});
        // From the arriving block back through the history, newest first: each step
        // adds the rise from the older block to the newer one. Rises are never
        // negative, so the sum may stop at full scale on the way; kept in 16 bits
        // (both terms at most full scale), the loop runs on whole vectors.
        const uint16_t *newer = block->Values;
        for (int step = 1; step <= depth; ++step) {
            const uint16_t *older = history[static_cast<size_t>((oldest + depth - step) % depth)].Values;
            for (int j = 0; j < GX_BLOCK_SIZE; ++j) {
                const uint16_t rise = newer[j] > older[j] ? uint16_t(newer[j] - older[j]) : uint16_t(0);
                const auto sum = static_cast<uint16_t>(sums[j] + std::min<uint16_t>(rise, GX_VALUE_MAX));
                sums[j] = std::min<uint16_t>(sum, GX_VALUE_MAX);
            }
            newer = older;
        }
        // The arriving block takes the oldest one's place and becomes the newest.
        std::memcpy(&history[static_cast<size_t>(oldest)], block, sizeof(TValueBlock));
        oldest = (oldest + 1) % depth;
        std::memcpy(block, &rises, sizeof(TValueBlock));
        return true;
    }

    void Show(void *parentWindow) override { ShowDifferentiatePanel(this, parentWindow); }

    void Hide() override { HideDifferentiatePanel(this); }

    // The first field is the depth: 1 when empty or not a number, brought into
    // 1..20 otherwise. The history starts cleared.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t parsed = 1;
        if (!ParseDecimal(NextItem(list, ','), parsed))
            parsed = 1;
        SetDepth(this, parsed);
    }

    std::string Save() override { return gx::Decimal(depth); }
};

} // namespace

GX_MODULE(TDifferentiate, "PDifferentiate|Spectrum Processing")
