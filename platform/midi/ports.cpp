/*
 * Turns port names into RtMidi's index-based calls and builds the RtMidi objects for the chosen
 * system. A caller lists names with ListPorts, picks one with FindWanted and hands it to
 * OpenByName, which looks the index up afresh. RtMidiError is caught here and comes back as null,
 * false or a shorter list.
 */
#include "ports.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <regex>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "gx_midi.h"

namespace gx::midi {

namespace {

// RtMidi reports through exceptions or this callback; a port that cannot be
// opened is answered by the caller's state, so the text itself is dropped.
void QuietErrors(RtMidiError::Type, const std::string &, void *) {}

bool OwnPort(const std::string &name)
{
    return name.rfind(kClientName, 0) == 0;
}

// The constructor throws when the system cannot be reached; callers get null instead and have to
// test for it.
template <typename T>
std::unique_ptr<T> NewPort()
{
    try {
        auto m = std::make_unique<T>(ChosenApi(), kClientName);
        m->setErrorCallback(QuietErrors, nullptr);
        return m;
    } catch (const RtMidiError &) {
        return nullptr;
    }
}

} // namespace

// The variable counts only when it is exactly "jack" or "alsa"; anything else, "JACK" included,
// falls through to the probe for the ALSA sequencer device.
RtMidi::Api ChosenApi()
{
    const char *pick = std::getenv(kSystemVariable);
    const std::string p = pick ? pick : "";
    if (p == "jack")
        return RtMidi::UNIX_JACK;
    if (p == "alsa")
        return RtMidi::LINUX_ALSA;
    return access("/dev/snd/seq", F_OK) == 0 ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

std::string SystemName()
{
    return ChosenApi() == RtMidi::UNIX_JACK ? "JACK" : "ALSA";
}

std::unique_ptr<RtMidiIn> NewIn()
{
    auto in = NewPort<RtMidiIn>();
    if (in)
        in->ignoreTypes(true, false, true); // SysEx and sensing out; timing kept for the clock
    return in;
}

void TOutRelease::operator()(RtMidiOut *out) const
{
    if (!out)
        return;
    // Asks the object itself, not ChosenApi(), so the answer fits the system this output was
    // really made for.
    if (out->getCurrentApi() != RtMidi::UNIX_JACK) {
        delete out;
        return;
    }
    try {
        out->closePort();
    } catch (const RtMidiError &) {
    }
    // Kept on purpose (see TOutRelease): a few bytes per output ever closed.
    static std::mutex kept;
    // The list is never freed, so it can still take an output released while statics are being
    // destroyed.
    static std::vector<RtMidiOut *> *closed = new std::vector<RtMidiOut *>;
    std::lock_guard<std::mutex> hold(kept);
    closed->push_back(out);
}

TOutPtr NewOut()
{
    return TOutPtr(NewPort<RtMidiOut>().release());
}

std::vector<std::string> ListPorts(RtMidi &lister)
{
    std::vector<std::string> names;
    try {
        const unsigned count = lister.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            // A port can vanish between the count and this call; an empty name is skipped, and
            // after an exception the names gathered so far are still returned.
            std::string name = lister.getPortName(i);
            if (!name.empty() && !OwnPort(name))
                names.push_back(std::move(name));
        }
    } catch (const RtMidiError &) {
    }
    return names;
}

bool OpenByName(RtMidi &m, const std::string &name, const std::string &ownPortName)
{
    try {
        const unsigned count = m.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            if (m.getPortName(i) == name) {
                m.openPort(i, ownPortName);
                return m.isPortOpen();
            }
        }
    } catch (const RtMidiError &) {
    }
    return false;
}

// Cuts ALSA's client and port numbers, which can change between sessions: "Synth:Out 28:0" becomes
// "Synth:Out". Names without such an ending stay as they are.
std::string StoredPortName(const std::string &actual)
{
    static const std::regex alsaNumbers(R"( \d+:\d+$)");
    return std::regex_replace(actual, alsaNumbers, "");
}

bool PortMatches(const std::string &wanted, const std::string &actual)
{
    // An empty text is a prefix of every name, so without this test it would match any port.
    if (wanted.empty())
        return false;
    return actual == wanted || StoredPortName(actual) == wanted || actual.rfind(wanted, 0) == 0;
}

// Two passes keep a mere prefix from beating an exact name: wanted "Synth 1" against "Synth 10
// 20:0", "Synth 1 24:0" gives the second. The result points into names and is valid only while
// that vector lives unchanged.
const std::string *FindWanted(const std::vector<std::string> &names, const std::string &wanted)
{
    for (const std::string &n : names)
        if (n == wanted || StoredPortName(n) == wanted)
            return &n;
    for (const std::string &n : names)
        if (PortMatches(wanted, n))
            return &n;
    return nullptr;
}

uint64_t SteadyNowNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool AskRealTime()
{
    sched_param p{};
    p.sched_priority = 20; // below JACK's own threads (70 and up by default)
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

std::vector<std::string> InputPortNames()
{
    auto lister = NewIn();
    return lister ? ListPorts(*lister) : std::vector<std::string>{};
}

std::vector<std::string> OutputPortNames()
{
    auto lister = NewOut();
    return lister ? ListPorts(*lister) : std::vector<std::string>{};
}

} // namespace gx::midi
