// OSC In: a UDP port and up to 16 address patterns, each to an output. liblo's
// thread receives (bundles and all) and stores the newest value of each
// output; the pass reads them, so a message reaches its output in the next
// pass. The first argument's type decides: float 0..1, int 0..127 (or
// 0..5119), true/false.
// Settings text: <udp port>|<pattern 1>|...|<pattern 16>, a pattern being an
// OSC address ("/1/fader1", "/pads/*") optionally followed by " int5119".
#include <algorithm>
#include <cmath>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "osc_in.h"

// Exported by liblo since 0.26 (Debian's symbols file) though not declared in its headers.
extern "C" int lo_pattern_match(const char *str, const char *p);

namespace {

bool PortNumber(const std::string &text, int &port)
{
    int32_t n = 0;
    if (!ParseDecimal(text, n) || n < 1 || n > 65535)
        return false;
    port = n;
    return true;
}

// The output value of a message's first argument; false for types that say none.
bool ValueOf(const char *types, lo_arg **argv, int argc, bool wideInts, uint16_t &value)
{
    if (argc < 1 || !types || !types[0])
        return false;
    const double top = GX_VALUE_MAX;
    switch (types[0]) {
    case LO_FLOAT: value = static_cast<uint16_t>(std::lround(std::clamp<double>(argv[0]->f, 0, 1) * top)); return !std::isnan(argv[0]->f);
    case LO_DOUBLE: value = static_cast<uint16_t>(std::lround(std::clamp<double>(argv[0]->d, 0, 1) * top)); return !std::isnan(argv[0]->d);
    case LO_INT32:
    case LO_INT64: {
        const int64_t i = types[0] == LO_INT32 ? argv[0]->i : argv[0]->h;
        const int64_t range = wideInts ? GX_VALUE_MAX : 127;
        value = static_cast<uint16_t>((std::clamp<int64_t>(i, 0, range) * GX_VALUE_MAX + range / 2) / range);
        return true;
    }
    case LO_TRUE: value = GX_VALUE_MAX; return true;
    case LO_FALSE: value = 0; return true;
    default: return false;
    }
}

// On liblo's server thread, for every message (each one of a bundle too).
int Arrived(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *self)
{
    auto *d = static_cast<TDetails *>(self);
    d->received.fetch_add(1, std::memory_order_relaxed);
    if (d->learning.load() != 0 && !d->learnedReady.load()) {
        std::lock_guard<std::mutex> lock(d->learnedMutex);
        d->learned = path;
        d->learnedReady = true;
    }
    bool used = false;
    std::lock_guard<std::mutex> lock(d->patternMutex);
    for (int k = 0; k < gxosc::kPorts; ++k) {
        const gxosc::TPattern &p = d->patterns[k];
        if (p.address.empty())
            continue;
        // The pattern may be ours ("/pads/*") or the sender's.
        if (!lo_pattern_match(path, p.address.c_str()) && !lo_pattern_match(p.address.c_str(), path))
            continue;
        uint16_t v = 0;
        if (ValueOf(types, argv, argc, p.wideInts, v)) {
            d->values[k].store(v, std::memory_order_relaxed);
            used = true;
        }
    }
    if (!used)
        d->ignored.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void ServerError(int, const char *, const char *) {} // a bad packet is dropped; the port stays

gxosc::TPattern ParsePattern(const std::string &item)
{
    gxosc::TPattern p;
    p.address = item;
    const std::string wide = " int5119";
    if (p.address.size() > wide.size() && p.address.compare(p.address.size() - wide.size(), wide.size(), wide) == 0) {
        p.address.erase(p.address.size() - wide.size());
        p.wideInts = true;
    }
    return p;
}

} // namespace

void TDetails::SetOutputNamesFrom()
{
    std::string names;
    for (int k = 0; k < gxosc::kPorts; ++k)
        names += (patterns[k].address.empty() ? "Output " + std::to_string(k + 1) : patterns[k].address) + "|";
    SetOutputNames(names);
}

void StopListening(TDetails *d)
{
    if (d->server) {
        lo_server_thread_stop(d->server);
        lo_server_thread_free(d->server);
    }
    d->server = nullptr;
    d->listeningPort = 0;
}

void Listen(TDetails *d)
{
    StopListening(d);
    d->listenTried = true;
    int port = 0;
    if (!PortNumber(d->portText, port)) {
        ReportError("EOscError", "OSC In: '" + d->portText + "' is not a UDP port (1 to 65535)");
        RefreshOscInPanel(d);
        return;
    }
    d->server = lo_server_thread_new_with_proto(std::to_string(port).c_str(), LO_UDP, ServerError);
    if (!d->server) {
        ReportError("EOscError", "OSC In: cannot listen on UDP port " + std::to_string(port));
        RefreshOscInPanel(d);
        return;
    }
    lo_server_thread_add_method(d->server, nullptr, nullptr, Arrived, d);
    lo_server_thread_start(d->server);
    d->listeningPort = port;
    RefreshOscInPanel(d);
}

void ApplySettingsText(TDetails *d, const std::string &text)
{
    std::string list = text;
    const std::string port = NextItem(list, '|');
    {
        std::lock_guard<std::mutex> lock(d->patternMutex);
        for (int k = 0; k < gxosc::kPorts; ++k)
            d->patterns[k] = ParsePattern(NextItem(list, '|'));
    }
    d->SetOutputNamesFrom();
    const std::string newPort = port.empty() ? gxosc::kDefaultPort : port;
    if (newPort != d->portText || !d->listenTried) {
        d->portText = newPort;
        Listen(d);
    }
    RefreshOscInPanel(d);
}

std::string SettingsText(TDetails *d)
{
    std::string t = d->portText;
    std::lock_guard<std::mutex> lock(d->patternMutex);
    for (const gxosc::TPattern &p : d->patterns)
        t += "|" + p.address + (p.wideInts && !p.address.empty() ? " int5119" : "");
    return t;
}

namespace {

class TOscIn final : public TDetails {
public:
    explicit TOscIn(void *hostWindow) : TDetails(hostWindow, "OSC In")
    {
        R().HasSettings = 1;
        R().OutputCount = gxosc::kPorts;
        SetOutputNamesFrom();
        // Listens from open on, or from the first pass of a module placed new:
        // a loaded module never takes the default port on its way to its own.
    }
    ~TOscIn() override { StopListening(this); }

    bool Action(const gx::TActionCall &call) override
    {
        if (!listenTried)
            Listen(this);
        if (call.output == 1 && learnedReady.load())
            TakeLearned();
        const int k = call.output;
        FillBlock(call.block, k >= 1 && k <= gxosc::kPorts ? values[k - 1].load(std::memory_order_relaxed) : 0);
        return true;
    }

    void Show(void *parentWindow) override { ShowOscInPanel(this, parentWindow); }
    void Hide() override { HideOscInPanel(this); }
    void Open(const char *settingsText) override { ApplySettingsText(this, settingsText); }
    std::string Save() override { return SettingsText(this); }

private:
    // The server thread may hold a lock for one message: then the next pass takes it.
    void TakeLearned()
    {
        std::unique_lock<std::mutex> learnedLock(learnedMutex, std::try_to_lock);
        std::unique_lock<std::mutex> patternLock(patternMutex, std::try_to_lock);
        if (!learnedLock || !patternLock)
            return;
        const int k = learning.exchange(0);
        if (k >= 1 && k <= gxosc::kPorts) {
            patterns[k - 1].address = learned;
            patterns[k - 1].wideInts = false;
        }
        learnedReady = false;
        patternLock.unlock();
        learnedLock.unlock();
        SetOutputNamesFrom();
        RefreshOscInPanel(this);
    }
};

} // namespace

GX_MODULE(TOscIn, "IOSC In|Network")
