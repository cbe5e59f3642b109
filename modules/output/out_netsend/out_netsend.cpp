// NetworkServer: publishes 32 channels over TCP to NetworkClient modules of
// other instances. Value mode sends a channel whenever it changes; binary mode
// sends the on/off mask of all channels once per pass, after the highest wired
// input has arrived.
#include <optional>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "net_port.h"
#include "netsend.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

uint32_t MaskOf(const TDetails &d)
{
    uint32_t mask = 0;
    for (int k = 0; k < gxnet::kChannels; ++k)
        if (d.states[k])
            mask |= 1u << k;
    return mask;
}

// 33 minus the number of "|" at the end of the input connection list: the
// highest wired input, or 33 when none is.
int HighestWiredInput(const char *connections)
{
    const std::string list = connections ? connections : "";
    size_t removed = 0;
    while (removed < list.size() && list[list.size() - 1 - removed] == '|')
        ++removed;
    return 33 - static_cast<int>(removed);
}

} // namespace

std::string FullState(const TDetails &d)
{
    std::string bytes;
    if (d.binary) {
        gxnet::AppendMaskUnit(bytes, MaskOf(d));
    } else {
        for (int k = 1; k <= gxnet::kChannels; ++k)
            gxnet::AppendValueUnit(bytes, k, d.lastValues[k - 1]);
    }
    return bytes;
}

void RestartServer(TDetails *d)
{
    d->server->Close();
    if (const std::optional<uint16_t> port = gxnet::PortOrReport(d->portText)) {
        if (d->bindAddress.empty() || gxnet::IsIpAddress(d->bindAddress))
            d->server->Listen(d->bindAddress, *port);
        else
            ReportError("EConvertError", "'" + d->bindAddress + "' is not a valid IP address");
    }
    RefreshNetsendPanel(d);
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("ONetworkServer", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "NetworkServer");
    r->HasSettings = 1;
    r->InputCount = gxnet::kChannels;
    r->InputNames = gx::NumberedNames("Channel ", 1, gxnet::kChannels, " value");
    auto *d = new TDetails;
    d->server = std::make_unique<TSendServer>([d] { return FullState(*d); });
    r->Data = d;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideNetsendPanel(Details(r));
    delete Details(r); // the server closes every connection with itself
    gx::FreeText(r->InputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const int k = inputIndex;
    if (!d->server->IsListening() || k < 1 || k > gxnet::kChannels)
        return 0;
    const auto v = static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE));
    if (!d->binary) {
        if (v != d->lastValues[k - 1]) {
            d->lastValues[k - 1] = v;
            std::string unit;
            gxnet::AppendValueUnit(unit, k, v);
            d->server->Broadcast(unit);
        }
        return 0;
    }
    d->states[k - 1] = v != 0;
    if (k == HighestWiredInput(inputConnections)) {
        const uint32_t mask = MaskOf(*d);
        if (mask != d->lastMask) {
            std::string unit;
            gxnet::AppendMaskUnit(unit, mask);
            d->server->Broadcast(unit);
            d->lastMask = mask;
        }
    }
    return 0;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowNetsendPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideNetsendPanel(Details(r));
}

// port "," binary ["," bind address]; the address is written only when set, so
// texts stay what they always were.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    TDetails *d = Details(r);
    try {
        std::string list = settingsText ? settingsText : "";
        const std::string port = NextItem(list, ',');
        d->portText = gxnet::Trimmed(port).empty() ? gxnet::kDefaultPortText : port;
        d->binary = !NextItem(list, ',').empty();
        d->bindAddress = gxnet::Trimmed(NextItem(list, ','));
        RestartServer(d);
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    std::string text = d->portText + "," + BoolText(d->binary);
    if (!d->bindAddress.empty())
        text += "," + d->bindAddress;
    return CopyText(text, buffer, maxLen);
}

} // extern "C"
