// Beat: a beat from one band of an audio spectrum. Output 1 is on while band 11
// reaches the beat level, output 2 carries the band's level itself.
#include <string>

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int32_t kDefaultLevel = 2802;
constexpr int kBand = 11; // position in the spectrum, counting from 1

class TBeat : public gx::TModuleBase {
public:
    explicit TBeat(void *hostWindow) : TModuleBase(hostWindow, "Beat")
    {
        R().InputCount = 2;
        R().OutputCount = 2;
        R().InputNames = "Audio spectrum|Beat level value";
        R().OutputNames = "Beat status|Current level value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == 2) {
            level_ = static_cast<int32_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE));
            return false;
        }
        const uint16_t band = call.block->Values[kBand - 1];
        if (call.output == 1) {
            if (!gx::PortWired(call.inputConnections, 2))
                level_ = kDefaultLevel;
            FillBlock(call.block, band < level_ ? 0 : GX_VALUE_MAX);
        } else {
            FillBlock(call.block, band);
        }
        return true;
    }

    // The first ","-separated field is the beat level; anything that is not a whole
    // number, the empty text included, gives the default level.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t level = kDefaultLevel;
        if (!ParseDecimal(NextItem(list, ','), level))
            level = kDefaultLevel;
        level_ = level;
    }

    std::string Save() override { return gx::Decimal(level_); }

private:
    int32_t level_ = kDefaultLevel;
};

} // namespace

GX_MODULE(TBeat, "PBeat|Pulse Control")
