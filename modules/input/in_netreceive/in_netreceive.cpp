// NetworkClient: receives the 32 channels of a NetworkServer over TCP and
// replays them in the order they were sent: one mask per pass in binary mode;
// in value mode each output takes the unit at the head of the queue when it is
// for that output's channel, so a burst spreads over passes instead of being lost.
#include <algorithm>
#include <optional>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "net_port.h"
#include "netreceive.h"

namespace {

void QueueUnit(TDetails *d, const unsigned char *unit)
{
    if (d->binary) {
        d->maskQueue.push_back(gxnet::ReadMaskUnit(unit));
        return;
    }
    const gxnet::TValueUnit value = gxnet::ReadValueUnit(unit);
    // A unit for no channel would sit at the head of the queue for good and hold
    // back every unit behind it.
    if (value.channel >= 1 && value.channel <= gxnet::kChannels)
        d->valueQueue.push_back(value);
}

// Every complete unit goes into the mode's queue; a trailing part waits for the
// rest. A queue that grows past its limit is emptied with a beep.
void Receive(TDetails *d, const unsigned char *bytes, size_t count)
{
    size_t used = 0;
    if (!d->partialUnit.empty()) {
        used = std::min(gxnet::kUnitSize - d->partialUnit.size(), count);
        d->partialUnit.append(reinterpret_cast<const char *>(bytes), used);
        if (d->partialUnit.size() < gxnet::kUnitSize)
            return;
        QueueUnit(d, reinterpret_cast<const unsigned char *>(d->partialUnit.data()));
        d->partialUnit.clear();
    }
    for (; count - used >= gxnet::kUnitSize; used += gxnet::kUnitSize)
        QueueUnit(d, bytes + used);
    d->partialUnit.assign(reinterpret_cast<const char *>(bytes + used), count - used);

    const size_t queued = d->binary ? d->maskQueue.size() : d->valueQueue.size();
    if (queued > kMaxQueued) {
        SoundQueueOverflow();
        if (d->binary)
            d->maskQueue.clear();
        else
            d->valueQueue.clear();
    }
}

} // namespace

void Reconnect(TDetails *d)
{
    if (!d->client->IsClosed())
        d->client->Close();
    d->partialUnit.clear(); // a new stream starts on a unit boundary
    const std::string host = gxnet::Trimmed(d->host);
    if (!host.empty()) {
        if (const std::optional<uint16_t> port = gxnet::PortOrReport(d->portText))
            d->client->Connect(host, *port);
    }
    RefreshNetreceivePanel(d);
}

void SetBinaryMode(TDetails *d, bool binary)
{
    d->binary = binary;
    Reconnect(d);
}

void SetReconnectIntervalText(TDetails *d, const std::string &text)
{
    int32_t interval = 0;
    if (ParseDecimal(text, interval))
        d->reconnectInterval = interval;
    else
        ReportConversionError(text);
}

namespace {

class TNetworkClient final : public TDetails {
public:
    explicit TNetworkClient(void *hostWindow) : TDetails(hostWindow, "NetworkClient")
    {
        R().HasSettings = 1;
        R().OutputCount = gxnet::kChannels;
        SetOutputNames(gx::NumberedText("Channel ", 1, gxnet::kChannels, " value"));
        TReceiveClient::Handlers handlers;
        handlers.received = [this](const unsigned char *bytes, size_t count) { Receive(this, bytes, count); };
        handlers.connectedOrLost = [this] { RefreshNetreceivePanel(this); };
        client = std::make_unique<TReceiveClient>(std::move(handlers));
    }

    bool Action(const gx::TActionCall &call) override
    {
        const int k = call.output;
        TValueBlock *block = call.block;
        if (!client->IsConnected()) {
            FillBlock(block, 0);
            // Only after an attempt has ended: one still being made is not
            // cut short for another.
            if (reconnectInterval > 0 && client->IsClosed()) {
                const uint64_t now = ClockMs();
                if (static_cast<int64_t>(now - lastReconnectAttempt) > static_cast<int64_t>(reconnectInterval) * 1000) {
                    lastReconnectAttempt = now;
                    Reconnect(this);
                }
            }
            return true;
        }
        if (k < 1 || k > gxnet::kChannels) {
            FillBlock(block, 0);
            return true;
        }
        if (binary) {
            if (k == 1 && !maskQueue.empty()) {
                const uint32_t mask = maskQueue.front();
                maskQueue.pop_front();
                for (int j = 0; j < gxnet::kChannels; ++j)
                    states[j] = (mask >> j) & 1u;
            }
            FillBlock(block, states[k - 1] ? GX_VALUE_MAX : 0);
            return true;
        }
        if (!valueQueue.empty() && valueQueue.front().channel == k) {
            values[k - 1] = valueQueue.front().value;
            valueQueue.pop_front();
        }
        FillBlock(block, values[k - 1]);
        return true;
    }

    void Show(void *parentWindow) override { ShowNetreceivePanel(this, parentWindow); }

    void Hide() override { HideNetreceivePanel(this); }

    // host "," port "," binary "," reconnect interval
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        host = NextItem(list, ',');
        const std::string port = NextItem(list, ',');
        portText = gxnet::Trimmed(port).empty() ? gxnet::kDefaultPortText : port;
        binary = !NextItem(list, ',').empty();
        int32_t interval = 0;
        reconnectInterval = ParseDecimal(NextItem(list, ','), interval) ? interval : 0;
        Reconnect(this);
    }

    std::string Save() override
    {
        return host + "," + portText + "," + BoolText(binary) + "," + gx::Decimal(reconnectInterval);
    }
};

} // namespace

// The client closes its connection with itself.

GX_MODULE(TNetworkClient, "INetworkClient")
