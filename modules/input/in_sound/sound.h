// Audio: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gx_audio.h"
#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    explicit TDetails(void *hostWindow);
    ~TDetails() override;
    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;

    // 0 = none, 1 = the default recording device, n >= 2 = device n - 2.
    int32_t device = 0;
    // The choice the settings asked for: saved even while that device cannot be
    // opened, so a desktop loaded without its sound card keeps its card.
    int32_t wantedDevice = 1;
    // The description of the device wanted (choices from 2 on): the device is
    // found by it wherever the list puts it, and never another in its place.
    std::string wantedName;
    uint32_t fftCode = gx::audio::kFft4096;
    int32_t preboost = 4;
    bool hanning = true;
    std::unique_ptr<gx::audio::TRecording> recording;
    std::vector<float> magnitudes; // one request's answer
    std::string lastProblem;       // said once, not at every restart
    char *outputNames = nullptr;
    gx::panel::TSettingsBox *panel = nullptr;
};

// Stops the running recording and starts one on choice (0: none), or, with a
// name and a choice from 2 on, on the device of that name wherever it is now.
// The device choice becomes the choice recorded from, else 0.
void StartRecording(TDetails *d, int32_t choice, const std::string &name = {});
// After the list was read anew: the choice follows its device's new place.
void FollowDevice(TDetails *d);

// The texts of the FFT sizes, in code order, as the settings text writes them.
inline constexpr const char *kFftSizeTexts[] = {"512", "1024", "2048", "4096", "8192"};

void ShowSoundPanel(TDetails *d, void *parentWindow);
void HideSoundPanel(TDetails *d);
