/*
 * Turns a device number into something a recording can open. The list is PortAudio's input devices
 * in enumeration order, followed by the sound file if the environment names one, and -1 asks for
 * the default. FindDevice makes every such choice, and the description functions are built on it,
 * so listed positions and openable numbers agree. PortAudio starts on the first lookup that needs
 * it and then stays up for the rest of the process.
 */
#include "devices.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gx_audio.h"

namespace gx::audio {

namespace {

// ALSA and JACK write their probing chatter ("jack server is not running",
// unknown PCM cards) to standard error while PortAudio looks for devices. Their
// error hooks are reached through the libraries PortAudio has already loaded,
// so nothing here depends on either.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}
void QuietJack(const char *) {}

void QuietAudioLibraries()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process; otherwise the
    // result is null and the block is skipped.
    if (void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
        using THandler = void (*)(const char *, int, const char *, int, const char *, ...);
        if (auto set = reinterpret_cast<int (*)(THandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(QuietAlsa);
        // Gives back only the reference that dlopen just took.
        dlclose(alsa);
    }
    if (void *jack = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        using THandler = void (*)(const char *);
        for (const char *name : {"jack_set_error_function", "jack_set_info_function"})
            if (auto set = reinterpret_cast<void (*)(THandler)>(dlsym(jack, name)))
                set(QuietJack);
        dlclose(jack);
    }
}

// PortAudio from the first use to the end of the process; device indexes are
// those of that one enumeration.
class TPortAudio {
public:
    static TPortAudio &Get()
    {
        // Built on the first call, once even if several threads arrive together, and destroyed at
        // process exit.
        static TPortAudio session;
        return session;
    }
    const std::vector<PaDeviceIndex> &Inputs() const { return inputs_; }
    bool Ready() const { return ready_; }

private:
    TPortAudio()
    {
        // Has to come before Pa_Initialize, because the probing that writes the messages happens
        // in there.
        QuietAudioLibraries();
        const PaError error = Pa_Initialize();
        // A failure leaves the list empty and ready_ false for good, since the single session is
        // never built again.
        if (error != paNoError) {
            std::fprintf(stderr, "Audio: no sound devices (%s)\n", Pa_GetErrorText(error));
            return;
        }
        ready_ = true;
        for (PaDeviceIndex k = 0, count = Pa_GetDeviceCount(); k < count; ++k) {
            const PaDeviceInfo *info = Pa_GetDeviceInfo(k);
            // Output-only devices are left out, so list numbers differ from PortAudio's: if device
            // 0 only plays and 1 and 2 record, list number 0 means device 1.
            if (info && info->maxInputChannels > 0)
                inputs_.push_back(k);
        }
    }
    ~TPortAudio()
    {
        // Pa_Terminate may only follow an initialisation that succeeded.
        if (ready_)
            Pa_Terminate();
    }

    bool ready_ = false;
    std::vector<PaDeviceIndex> inputs_;
};

std::string FileDevicePath()
{
    const char *path = std::getenv(kFileDeviceVariable);
    // An unset variable and an empty one both mean that there is no file device.
    return path && *path ? path : "";
}

std::string FileDescription(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return "Sound file: " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

TDevice PortAudioDevice(PaDeviceIndex index)
{
    TDevice device;
    device.portAudio = index;
    const PaDeviceInfo *info = Pa_GetDeviceInfo(index);
    device.description = info && info->name ? info->name : "Device " + std::to_string(index);
    return device;
}

TDevice FileDevice(const std::string &path)
{
    TDevice device;
    device.kind = TDevice::TKind::File;
    device.filePath = path;
    device.description = FileDescription(path);
    return device;
}

} // namespace

bool FindDevice(int index, TDevice &device, std::string *error)
{
    const std::string file = FileDevicePath();
    // For the default the file comes before any sound card, and this path returns without starting
    // PortAudio.
    if (index == -1 && !file.empty()) {
        device = FileDevice(file);
        return true;
    }
    TPortAudio &pa = TPortAudio::Get();
    const auto &inputs = pa.Inputs();
    if (index == -1) {
        const PaDeviceIndex fallback = pa.Ready() ? Pa_GetDefaultInputDevice() : paNoDevice;
        if (fallback != paNoDevice) {
            device = PortAudioDevice(fallback);
            return true;
        }
        // With no default named by PortAudio, the first input in the list stands in.
        if (!inputs.empty()) {
            device = PortAudioDevice(inputs.front());
            return true;
        }
        if (error)
            *error = "there is no recording device";
        return false;
    }
    if (index >= 0 && static_cast<size_t>(index) < inputs.size()) {
        device = PortAudioDevice(inputs[index]);
        return true;
    }
    // The file takes the number after the last input: 3 with three inputs, 0 with none.
    if (!file.empty() && static_cast<size_t>(index) == inputs.size()) {
        device = FileDevice(file);
        return true;
    }
    if (error)
        *error = "there is no recording device " + std::to_string(index);
    return false;
}

bool DeviceDescription(int index, std::string &description)
{
    TDevice device;
    // Refuses -1, which FindDevice would accept as the default.
    if (index < 0 || !FindDevice(index, device, nullptr))
        return false;
    description = device.description;
    return true;
}

std::vector<std::string> DeviceDescriptions()
{
    std::vector<std::string> list;
    std::string description;
    // The list's size is the next number to ask for; numbers have no gaps, so the first failure is
    // the end.
    while (DeviceDescription(static_cast<int>(list.size()), description))
        list.push_back(description);
    return list;
}

} // namespace gx::audio
