// Audio: records a sound card in stereo and sends the spectrum of each channel,
// one frequency bin per position, from the newest samples at every pass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "sound.h"

using namespace gx::audio;

// Turns a live recording into one block of spectrum levels per channel. The constructor, Open and
// the settings panel start recording through StartRecording, which keeps the wanted device apart
// from the one in use; Action takes its FFT from the recording held and answers false while there
// is none. FollowDevice corrects the choice after the device list has changed, and Save writes the
// wanted device, so a failed start does not lose it.
TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Audio"), magnitudes(kMaxFftSamples)
{
    R().HasSettings = 1;
    R().OutputCount = 2;
    outputNames = gx::NumberedNames("Audio channel ", 1, 2, " spectrum");
    R().OutputNames = outputNames;
    StartRecording(this, 1);
}

TDetails::~TDetails()
{
    // The panel goes first, as its controls hold a pointer to this module.
    HideSoundPanel(this);
    recording.reset();
    gx::FreeText(outputNames);
}

void StartRecording(TDetails *d, int32_t choice, const std::string &name)
{
    d->recording.reset();
    if (choice >= 2 && !name.empty()) {
        const int found = FindDeviceByDescription(name);
        if (found < 0) {
            d->wantedDevice = choice;
            d->wantedName = name;
            d->device = 0;
            const std::string problem = "the recording device \"" + name + "\" is not there";
            if (problem != d->lastProblem)
                std::fprintf(stderr, "Audio: no sound: %s\n", problem.c_str());
            d->lastProblem = problem;
            return;
        }
        // The list may have shifted since the save: a card saved as 3 and now found at index 3
        // becomes choice 5.
        choice = found + 2;
    }
    // Set before the start is tried, so a failed start leaves device at 0 while Save still writes
    // the wanted card.
    d->wantedDevice = choice;
    d->wantedName.clear();
    if (choice >= 2)
        DeviceDescription(choice - 2, d->wantedName);
    if (choice > 0) {
        std::string error;
        // Choice 1 passes -1 for the default device, choice 2 passes 0 for the first in the list.
        d->recording = TRecording::Start(choice - 2, 2, &error);
        if (!d->recording && error != d->lastProblem)
            std::fprintf(stderr, "Audio: no sound: %s\n", error.c_str());
        d->lastProblem = d->recording ? std::string() : error;
    }
    d->device = d->recording ? choice : 0;
}

void FollowDevice(TDetails *d)
{
    if (d->device < 2 || d->wantedName.empty())
        return;
    std::string now;
    if (DeviceDescription(d->device - 2, now) && now == d->wantedName)
        return;
    int found = -1; // in the list just read
    for (int k = 0; found < 0 && DeviceDescription(k, now); ++k)
        if (now == d->wantedName)
            found = k;
    if (found >= 0) {
        // The recording runs on; only the number changes, as from 4 to 3 when an earlier card
        // leaves the list.
        d->device = d->wantedDevice = found + 2;
    } else {
        d->recording.reset(); // gone: "(none)", the wanted card kept
        d->device = 0;
    }
}

bool TDetails::Action(const gx::TActionCall &call)
{
    if (!recording || call.output < 1 || call.output > 2)
        return false;
    // Slots that GetFft leaves unwritten then read 0, not an earlier answer.
    std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);
    const uint32_t code = fftCode | kFftIndividual | (hanning ? 0 : kFftNoWindow);
    if (recording->GetFft(magnitudes.data(), magnitudes.size(), code) < 0)
        return false;
    // The channels alternate in the answer: output 2 reads indexes 1, 3, 5 and so on.
    const float *m = magnitudes.data() + (call.output - 1);
    for (int k = 0; k < GX_BLOCK_SIZE; ++k)
        call.block->Values[k] = SpectrumLevel(preboost, m[2 * k]);
    return true;
}

// device "," FFT "," window "," preboost
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    const std::string deviceField = NextItem(list, ',');
    int32_t choice = 1;
    if (!deviceField.empty() && !gx::ReadDecimalField(deviceField, choice))
        choice = 1;
    const std::string fft = NextItem(list, ',');
    fftCode = kFft2048;
    // The size codes run on from kFft512, so "4096" at index 3 gives kFft512 + 3; a text not
    // listed keeps 2048.
    for (uint32_t k = 0; k < std::size(kFftSizeTexts); ++k)
        if (fft == kFftSizeTexts[k])
            fftCode = kFft512 + k;
    hanning = NextItem(list, ',').find('N') == std::string::npos;
    const std::string boost = NextItem(list, ',');
    preboost = 4;
    if (!boost.empty())
        gx::ReadDecimalField(boost, preboost);
    // The device's description, after the four fields: the rest of the text, as
    // descriptions may hold commas.
    StartRecording(this, choice, list);
}

std::string TDetails::Save()
{
    std::string text = gx::Decimal(wantedDevice) + "," + kFftSizeTexts[fftCode - kFft512] + "," +
                       (hanning ? "" : "N") + "," + gx::Decimal(preboost);
    if (wantedDevice >= 2 && !wantedName.empty())
        text += "," + wantedName;
    return text;
}

GX_MODULE(TDetails, "IAudio|Audio")
GX_MODULE_FINISH([] {})
