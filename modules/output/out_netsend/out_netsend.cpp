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

namespace {

class TNetworkServer final : public TDetails {
public:
    explicit TNetworkServer(void *hostWindow) : TDetails(hostWindow, "NetworkServer")
    {
        R().HasSettings = 1;
        R().InputCount = gxnet::kChannels;
        SetInputNames(gx::NumberedText("Channel ", 1, gxnet::kChannels, " value"));
        server = std::make_unique<TSendServer>([this] { return FullState(*this); });
    }

    bool Action(const gx::TActionCall &call) override
    {
        const int k = call.input;
        if (!server->IsListening() || k < 1 || k > gxnet::kChannels)
            return false;
        const auto v = static_cast<uint16_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE));
        if (!binary) {
            if (v != lastValues[k - 1]) {
                lastValues[k - 1] = v;
                std::string unit;
                gxnet::AppendValueUnit(unit, k, v);
                server->Broadcast(unit);
            }
            return false;
        }
        states[k - 1] = v != 0;
        if (k == HighestWiredInput(call.inputConnections)) {
            const uint32_t mask = MaskOf(*this);
            if (mask != lastMask) {
                std::string unit;
                gxnet::AppendMaskUnit(unit, mask);
                server->Broadcast(unit);
                lastMask = mask;
            }
        }
        return false;
    }

    void Show(void *parentWindow) override { ShowNetsendPanel(this, parentWindow); }

    void Hide() override { HideNetsendPanel(this); }

    // port "," binary ["," bind address]; the address is written only when set, so
    // texts stay what they always were.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string port = NextItem(list, ',');
        portText = gxnet::Trimmed(port).empty() ? gxnet::kDefaultPortText : port;
        binary = !NextItem(list, ',').empty();
        bindAddress = gxnet::Trimmed(NextItem(list, ','));
        RestartServer(this);
    }

    std::string Save() override
    {
        std::string text = portText + "," + BoolText(binary);
        if (!bindAddress.empty())
            text += "," + bindAddress;
        return text;
    }
};

} // namespace

// The server closes every connection with itself.

GX_MODULE(TNetworkServer, "ONetworkServer")
