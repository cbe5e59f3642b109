// glimmerax.ape: forwards AVS's beats to the host's Beat module. Draws nothing.
#include <cstring>

#include "ape_interface.h"
#include "gx_mailbox.h"

namespace {
char kEffectListName[] = "Vantrel Glimmerax: Beat";
char kDescription[] = "Glimmerax / Beat Transmitter v1.0";
constexpr const char *kReceiverClass = "TGlimmeraxBeat";
constexpr const char *kReceiverTitle = "Glimmerax Beat";

HINSTANCE g_instance = nullptr;

class TBeatTransmitter : public C_RBASE {
public:
    ~TBeatTransmitter() override = default;

    int render(char[2][2][576], int isBeat, int *, int *, int, int) override
    {
        // Looked up on every beat, so a host started later is found. No tempo.
        if (isBeat)
            gx::mailbox::PostTo(kReceiverClass, kReceiverTitle, {beatMessage_, 0, 0});
        return 0;
    }
    HWND conf(HINSTANCE, HWND) override { return nullptr; } // no settings
    char *get_desc() override { return kDescription; }
    void load_config(unsigned char *, int) override {}
    int save_config(unsigned char *) override { return 0; }

private:
    // The beat message, named where AVS's Windows world would register a number.
    const char *beatMessage_ = "glimmerax_beat";
};

C_RBASE *Factory(char *desc)
{
    if (desc) {
        std::strcpy(desc, kDescription);
        return nullptr;
    }
    return new TBeatTransmitter;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int _AVS_APE_RetrFunc(HINSTANCE hDllInstance, char **info,
                                                                       TApeFactory *create)
{
    g_instance = hDllInstance;
    *info = kEffectListName;
    *create = Factory;
    return 1;
}
