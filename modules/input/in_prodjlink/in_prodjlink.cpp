// ProDJLink: beats and tempo of networked DJ players, heard passively from the
// beat packets they broadcast (no player is emulated, nothing is sent). A pulse
// on each beat of the followed player, one on beat 1 of its bar, and its tempo
// with the pitch fader applied.
#include <memory>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "prodjlink.h"

namespace {

uint64_t Clock()
{
    return ClockMs();
}

// The library's one listener while a module uses it (modules are made and
// destroyed on the main thread only). A port that cannot be opened is
// reported once, when the listener is made.
std::shared_ptr<gx::djlink::TListener> SharedListener()
{
    static std::weak_ptr<gx::djlink::TListener> shared;
    std::shared_ptr<gx::djlink::TListener> listener = shared.lock();
    if (!listener) {
        listener = std::make_shared<gx::djlink::TListener>(&Clock);
        shared = listener;
        if (!listener->Problem().empty())
            ReportError("EProDJLink", "Pro DJ Link beats cannot be heard: " + listener->Problem());
    }
    return listener;
}

class TProDJLink final : public TDetails {
public:
    explicit TProDJLink(void *hostWindow) : TDetails(hostWindow, "ProDJLink")
    {
        R().HasSettings = 1;
        R().OutputCount = 3;
        R().OutputNames = "Beat Pulse|Bar Pulse|BPM Value";
        listener = SharedListener();
        for (int d = 1; d <= gx::djlink::kMaxDevice; ++d)
            seenBeats[d] = gx::djlink::BeatCount(listener->Player(d).beat.load());
    }

    ~TProDJLink() override
    {
        Hide();
        listener.reset();
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.output == 1)
            Step();
        switch (call.output) {
        case 1: FillBlock(call.block, beatNow ? GX_VALUE_MAX : 0); break;
        case 2: FillBlock(call.block, barNow ? GX_VALUE_MAX : 0); break;
        case 3: FillBlock(call.block, tempoNow); break;
        default: FillBlock(call.block, 0); break;
        }
        return true;
    }

    void Show(void *parentWindow) override { ShowProDJLinkPanel(this, parentWindow); }
    void Hide() override { HideProDJLinkPanel(this); }

    // The followed player: "0" (or empty) the tempo master, "1".."4" that player.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t value = 0;
        choice = ParseDecimal(NextItem(list, ','), value) && value >= 0 && value <= 4 ? value : 0;
    }

    std::string Save() override { return gx::Decimal(choice); }

private:
    void Step()
    {
        using namespace gx::djlink;
        const int player = FollowedPlayer(*listener, choice, static_cast<int64_t>(ClockMs()));
        beatNow = barNow = false;
        for (int d = 1; d <= kMaxDevice; ++d) {
            const uint64_t cell = listener->Player(d).beat.load(std::memory_order_acquire);
            const uint32_t count = BeatCount(cell);
            if (d == player) {
                if (count != seenBeats[d]) {
                    beatNow = true;
                    barNow = BeatInBar(cell) == 1;
                }
                tempoNow = TempoOf(cell);
            }
            seenBeats[d] = count;
        }
        if (player == 0)
            tempoNow = 0;
        followed = player;
    }
};

} // namespace

GX_MODULE(TProDJLink, "IProDJLink|Audio")
