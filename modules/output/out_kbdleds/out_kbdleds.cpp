// KeyLights: the Num Lock, Caps Lock and Scroll Lock lights of the keyboard as
// three on/off inputs. One live instance per process; a light is written only
// when its state changes, so a steady signal causes no device traffic. The
// lights start from their real state, and get their triggers (following the
// lock keys) back when the module goes.
#include <memory>
#include <optional>
#include <string>

#include "gx_module_class.h"
#include "gx_platform.h"
#include "kbd_lites.h"
#include "system_root.h"

namespace {

constexpr int kLights = 3;
// Inputs 1..3: the key and the indicator flag of each light.
constexpr int kKeys[kLights] = {GX_VK_NUMLOCK, GX_VK_CAPITAL, GX_VK_SCROLL};
constexpr int kFlags[kLights] = {TNtKbdLites::kNumLock, TNtKbdLites::kCapsLock, TNtKbdLites::kScrollLock};

class TKeyLights;

// The library's state.
struct TLibrary {
    TKeyLights *live = nullptr;
    bool lastSent[kLights] = {};
    std::unique_ptr<TNtKbdLites> lites;
} g_library;

class TKeyLights : public gx::TModuleBase {
public:
    explicit TKeyLights(void *hostWindow) : TModuleBase(hostWindow, "KeyLights")
    {
        R().Data = nullptr; // the state is the library's
        if (g_library.live) {
            R().Name = "Cannot load KeyLights twice";
            return;
        }
        g_library.live = this;
        R().InputCount = kLights;
        R().InputNames = "Num Lock status|Caps Lock status|Scroll Lock status";
        std::string problem;
        g_library.lites.reset(TNtKbdLites::Create(
            gx::ports::UnderRoot(gx::ports::SystemRoot(), "/sys/class/leds"), problem));
        if (!g_library.lites) {
            R().Name = "Error loading KeyLights";
            ReportError("Exception", "Could not create keyboard device: " + problem);
        }
        // The lights as they are; the key's toggle state where a light cannot say.
        for (int i = 0; i < kLights; ++i) {
            const std::optional<bool> lit = g_library.lites ? g_library.lites->Lit(kFlags[i]) : std::nullopt;
            g_library.lastSent[i] = lit ? *lit : GxKeyToggled(kKeys[i]) != 0;
        }
    }

    ~TKeyLights() override
    {
        if (g_library.live != this)
            return;
        // The lights go back to following their keys (their triggers), or to how
        // they were found.
        if (g_library.lites)
            g_library.lites->Restore([](int flag) {
                for (int i = 0; i < kLights; ++i)
                    if (kFlags[i] == flag)
                        return GxKeyToggled(kKeys[i]) != 0;
                return false;
            });
        g_library.lites.reset();
        g_library.live = nullptr;
    }

    bool Action(const gx::TActionCall &call) override
    {
        const int k = call.input;
        if (g_library.live != this || k < 1 || k > kLights)
            return false;
        const bool on = BlockIsOn(call.block);
        if (on == g_library.lastSent[k - 1])
            return false;
        g_library.lastSent[k - 1] = on;
        if (g_library.lites)
            g_library.lites->SetLight(kFlags[k - 1], on);
        return false;
    }
};

void FinishLibrary() {}

} // namespace

GX_MODULE(TKeyLights, "OKeyLights|Hardware")
GX_MODULE_FINISH(FinishLibrary)
