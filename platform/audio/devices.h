// The recording devices: PortAudio's input devices, then the sound file named by
// GLIMMERAX_AUDIO_FILE when it is set. The list is read when it is first needed
// and again each time a caller lists the devices, so a card plugged in or a JACK
// client started later is offered without a restart.
#pragma once

#include <portaudio.h>

#include <string>
#include <vector>

namespace gx::audio {

struct TDevice {
    enum class TKind { PortAudio, File };
    TKind kind = TKind::PortAudio;
    PaDeviceIndex portAudio = paNoDevice; // TKind::PortAudio
    std::string filePath;                 // TKind::File
    std::string description;
};

// An open PortAudio stream: PortAudio can read its devices anew only after
// closing every stream, so each open one is closed and then opened again on its
// device, found by its description in the new list.
class TOpenStream {
public:
    virtual ~TOpenStream() = default;
    virtual void CloseForRelisting() = 0;
    virtual void ReopenAfterRelisting() = 0;
};

// PortAudio from the first use to the end of the process. Main thread only.
class TPortAudio {
public:
    static TPortAudio &Get();
    bool Ready();
    const std::vector<PaDeviceIndex> &Inputs();
    // Reads the device list anew (see TOpenStream).
    void Relist();
    void Attach(TOpenStream *stream);
    void Detach(TOpenStream *stream);
    // The input device with that description in the current list, or paNoDevice.
    PaDeviceIndex FindInput(const std::string &description);
    // Whether the device belongs to a JACK server that has ended. PortAudio then
    // waits ten minutes for a stream to stop and asserts when it terminates, so
    // such streams and PortAudio itself are left as they are (the process ends
    // them); the list then stays as it was.
    bool JackServerGone(PaDeviceIndex device);

private:
    TPortAudio() = default;
    ~TPortAudio();
    void Start();
    bool Stop();
    bool JackGone();

    bool started_ = false, ready_ = false, jackGone_ = false;
    std::string jackServer_; // the server PortAudio's JACK client was opened on
    std::vector<PaDeviceIndex> inputs_;
    std::vector<TOpenStream *> streams_;
};

// A PortAudio device's description in the list.
std::string DescriptionOf(PaDeviceIndex index);

// The device with that list index, or the default for -1; false with the reason
// in *error when there is none.
bool FindDevice(int index, TDevice &device, std::string *error);

} // namespace gx::audio
