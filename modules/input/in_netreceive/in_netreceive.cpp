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

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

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

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("INetworkClient", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "NetworkClient");
    r->HasSettings = 1;
    r->OutputCount = gxnet::kChannels;
    r->OutputNames = gx::NumberedNames("Channel ", 1, gxnet::kChannels, " value");
    auto *d = new TDetails;
    TReceiveClient::Handlers handlers;
    handlers.received = [d](const unsigned char *bytes, size_t count) { Receive(d, bytes, count); };
    handlers.connectedOrLost = [d] { RefreshNetreceivePanel(d); };
    d->client = std::make_unique<TReceiveClient>(std::move(handlers));
    r->Data = d;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideNetreceivePanel(Details(r));
    delete Details(r); // the client closes its connection with itself
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    const int k = outputIndex;
    if (!d->client->IsConnected()) {
        FillBlock(block, 0);
        if (d->reconnectInterval > 0) {
            const uint64_t now = ClockMs();
            if (static_cast<int64_t>(now - d->lastReconnectAttempt) >
                static_cast<int64_t>(d->reconnectInterval) * 1000) {
                d->lastReconnectAttempt = now;
                Reconnect(d);
            }
        }
        return 1;
    }
    if (k < 1 || k > gxnet::kChannels) {
        FillBlock(block, 0);
        return 1;
    }
    if (d->binary) {
        if (k == 1 && !d->maskQueue.empty()) {
            const uint32_t mask = d->maskQueue.front();
            d->maskQueue.pop_front();
            for (int j = 0; j < gxnet::kChannels; ++j)
                d->states[j] = (mask >> j) & 1u;
        }
        FillBlock(block, d->states[k - 1] ? GX_VALUE_MAX : 0);
        return 1;
    }
    if (!d->valueQueue.empty() && d->valueQueue.front().channel == k) {
        d->values[k - 1] = d->valueQueue.front().value;
        d->valueQueue.pop_front();
    }
    FillBlock(block, d->values[k - 1]);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowNetreceivePanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideNetreceivePanel(Details(r));
}

// host "," port "," binary "," reconnect interval
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    TDetails *d = Details(r);
    try {
        std::string list = settingsText ? settingsText : "";
        d->host = NextItem(list, ',');
        const std::string port = NextItem(list, ',');
        d->portText = gxnet::Trimmed(port).empty() ? gxnet::kDefaultPortText : port;
        d->binary = !NextItem(list, ',').empty();
        int32_t interval = 0;
        d->reconnectInterval = ParseDecimal(NextItem(list, ','), interval) ? interval : 0;
        Reconnect(d);
    } catch (...) {
        // nothing crosses the boundary
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(d->host + "," + d->portText + "," + BoolText(d->binary) + "," +
                        gx::Decimal(d->reconnectInterval),
                    buffer, maxLen);
}

} // extern "C"
