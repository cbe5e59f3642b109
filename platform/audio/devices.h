// The recording devices: PortAudio's input devices, then the sound file named by
// GLIMMERAX_AUDIO_FILE when it is set.
#pragma once

#include <portaudio.h>

#include <string>

namespace gx::audio {

struct TDevice {
    enum class TKind { PortAudio, File };
    TKind kind = TKind::PortAudio;
    PaDeviceIndex portAudio = paNoDevice; // TKind::PortAudio
    std::string filePath;                 // TKind::File
    std::string description;
};

// The device with that list index, or the default for -1; false with the reason
// in *error when there is none.
bool FindDevice(int index, TDevice &device, std::string *error);

} // namespace gx::audio
