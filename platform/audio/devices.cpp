/*
 * Keeps one PortAudio session for the process and turns list indexes or descriptions into
 * recording devices. The session starts on the first request for its state or its inputs, and
 * lookups then use the stored inputs until a relisting. A relisting closes the attached streams,
 * restarts PortAudio and lets the streams reopen, so PortAudio indexes taken before it may no
 * longer fit. Once the JACK server is found gone, the session is neither stopped nor restarted.
 */
#include "devices.h"

#include <dlfcn.h>
#include <errno.h>
#include <pa_jack.h>

#include <algorithm>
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
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so dlclose
    // gives back just that reference and the installed handler stays callable.
    if (void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
        using THandler = void (*)(const char *, int, const char *, int, const char *, ...);
        if (auto set = reinterpret_cast<int (*)(THandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(QuietAlsa);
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

std::string FileDevicePath()
{
    // An unset variable and an empty one both come back as "", which callers take as no file
    // device.
    const char *path = std::getenv(kFileDeviceVariable);
    return path && *path ? path : "";
}

std::string FileDescription(const std::string &path)
{
    // Only the part after the last slash is shown: "/a/b.wav" gives "Sound file: b.wav", and a
    // path without a slash is shown whole.
    const size_t slash = path.find_last_of('/');
    return "Sound file: " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

TDevice PortAudioDevice(PaDeviceIndex index)
{
    TDevice device;
    device.portAudio = index;
    device.description = DescriptionOf(index);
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

TPortAudio &TPortAudio::Get()
{
    static TPortAudio session;
    return session;
}

TPortAudio::~TPortAudio()
{
    Stop();
}

bool TPortAudio::JackGone()
{
    // The answer sticks once true; until then each call probes the server by opening and closing a
    // client.
    if (jackGone_)
        return true;
    if (!ready_ || Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0)
        return false; // PortAudio has no JACK client
    // Asked of the JACK library PortAudio has loaded: can a client still connect?
    void *jack = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!jack)
        return false;
    using TOpen = void *(*)(const char *, int, int *, ...);
    using TClose = int (*)(void *);
    auto open = reinterpret_cast<TOpen>(dlsym(jack, "jack_client_open"));
    auto close = reinterpret_cast<TClose>(dlsym(jack, "jack_client_close"));
    if (open && close) {
        // Without the no-start flag the probe could itself launch a server and so hide that the
        // old one ended.
        constexpr int kNoStartServer = 0x01, kServerName = 0x04; // JackNoStartServer, JackServerName
        int status = 0;
        if (void *probe = open("glimmerax-probe", kNoStartServer | kServerName, &status, jackServer_.c_str()))
            close(probe);
        else
            jackGone_ = true;
    }
    dlclose(jack);
    if (jackGone_)
        std::fprintf(stderr, "Audio: the JACK server \"%s\" has ended; its devices no longer record\n",
                     jackServer_.c_str());
    return jackGone_;
}

bool TPortAudio::JackServerGone(PaDeviceIndex device)
{
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    return info && info->hostApi == Pa_HostApiTypeIdToHostApiIndex(paJACK) && JackGone();
}

void TPortAudio::Start()
{
    // Set before initialising, so a failed start is not repeated by every Ready or Inputs call; a
    // relisting does try again.
    started_ = true;
    QuietAudioLibraries();
    // JACK shows this program's ports under its own name, not "PortAudio".
    PaJack_SetClientName(program_invocation_short_name);
    const char *server = std::getenv("JACK_DEFAULT_SERVER");
    // Kept so that later probes ask for the same server name, even if the environment changes.
    jackServer_ = server && *server ? server : "default";
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        std::fprintf(stderr, "Audio: no sound devices (%s)\n", Pa_GetErrorText(error));
        return;
    }
    QuietAudioLibraries(); // the JACK library is loaded now
    ready_ = true;
    // Positions in inputs_ are the list indexes callers use, not PortAudio's own: if device 0 only
    // plays and 1 and 2 record, list index 0 means PortAudio device 1.
    for (PaDeviceIndex k = 0, count = Pa_GetDeviceCount(); k < count; ++k) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(k);
        if (info && info->maxInputChannels > 0)
            inputs_.push_back(k);
    }
}

bool TPortAudio::Stop()
{
    if (ready_ && JackGone())
        return false;
    // Pa_Terminate may only pair with a successful Pa_Initialize, which is what ready_ records.
    if (ready_)
        Pa_Terminate();
    ready_ = false;
    started_ = false;
    inputs_.clear();
    return true;
}

bool TPortAudio::Ready()
{
    if (!started_)
        Start();
    return ready_;
}

const std::vector<PaDeviceIndex> &TPortAudio::Inputs()
{
    if (!started_)
        Start();
    return inputs_;
}

void TPortAudio::Relist()
{
    if (!started_) {
        Start();
        return;
    }
    if (JackGone())
        return;
    // The closing and reopening calls must not attach or detach streams, since that would change
    // streams_ while it is being walked.
    for (TOpenStream *s : streams_)
        s->CloseForRelisting();
    Stop();
    Start();
    for (TOpenStream *s : streams_)
        s->ReopenAfterRelisting();
}

void TPortAudio::Attach(TOpenStream *stream)
{
    // The pointer is borrowed, so a stream has to be detached before it is destroyed or the next
    // relisting would call into a dead object.
    streams_.push_back(stream);
}

void TPortAudio::Detach(TOpenStream *stream)
{
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

PaDeviceIndex TPortAudio::FindInput(const std::string &description)
{
    // With equal descriptions the first input wins.
    for (PaDeviceIndex k : Inputs())
        if (DescriptionOf(k) == description)
            return k;
    return paNoDevice;
}

std::string DescriptionOf(PaDeviceIndex index)
{
    const PaDeviceInfo *info = Pa_GetDeviceInfo(index);
    return info && info->name ? info->name : "Device " + std::to_string(index);
}

bool FindDevice(int index, TDevice &device, std::string *error)
{
    const std::string file = FileDevicePath();
    // For the default device, a configured sound file takes precedence over every real input.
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
        // PortAudio named no default, so the first listed input stands in.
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
    // The file sits just past the inputs: with two inputs it has index 2.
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
    // Negative indexes are refused here because FindDevice would read -1 as the default device.
    if (index < 0 || !FindDevice(index, device, nullptr))
        return false;
    description = device.description;
    return true;
}

std::vector<std::string> DeviceDescriptions()
{
    TPortAudio::Get().Relist();
    std::vector<std::string> list;
    std::string description;
    // The list's size doubles as the next index, so the walk ends at the first index without a
    // device.
    while (DeviceDescription(static_cast<int>(list.size()), description))
        list.push_back(description);
    return list;
}

int FindDeviceByDescription(const std::string &description)
{
    // The stored list is searched first, and only a miss pays for a relisting, which interrupts
    // open streams. An index found after that belongs to the new list.
    std::string d;
    for (int k = 0; DeviceDescription(k, d); ++k)
        if (d == description)
            return k;
    const std::vector<std::string> list = DeviceDescriptions();
    const auto it = std::find(list.begin(), list.end(), description);
    return it == list.end() ? -1 : int(it - list.begin());
}

} // namespace gx::audio
