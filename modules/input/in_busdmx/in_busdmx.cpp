// DMX input: 32 channel levels from the DMX bridge. The library keeps one
// table and one mailbox receiver for all its instances, so every DMX module of
// the process shows the same levels; the table lives until the library goes.
#include <cstdio>
#include <memory>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

namespace bridge = gx::dmxbridge;

constexpr int kOutputs = 32;

uint8_t g_levels[kOutputs] = {};
int g_instances = 0;
// Read on the host's main thread, where create made it.
gx::mailbox::TReceiver *g_receiver = nullptr;

void Receive(const gx::mailbox::TMessage &message)
{
    if (message.name != bridge::kChannelMessage)
        return;
    const int channel = bridge::ChannelOf(message.lParam);
    if (channel < kOutputs)
        g_levels[channel] = static_cast<uint8_t>(bridge::LevelOf(message.lParam));
}

void OpenReceiver()
{
    if (g_receiver)
        return;
    std::string error;
    g_receiver = gx::mailbox::TReceiver::Create(bridge::kInputClass, bridge::kInputTitle, Receive, &error).release();
    if (!g_receiver)
        std::fprintf(stderr, "in_busdmx: no DMX input from the bridge: %s\n", error.c_str());
}

class TDmxInput : public gx::TModuleBase {
public:
    explicit TDmxInput(void *hostWindow)
        : TModuleBase(hostWindow, "DMX"), outputNames_(gx::NumberedNames("Channel ", 1, kOutputs, " value"))
    {
        R().OutputCount = kOutputs;
        R().OutputNames = outputNames_;
        R().Data = nullptr;
        ++g_instances;
        OpenReceiver();
    }
    ~TDmxInput() override
    {
        if (--g_instances == 0) {
            delete g_receiver;
            g_receiver = nullptr;
        }
        gx::FreeText(outputNames_);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.output < 1 || call.output > kOutputs)
            return false;
        FillBlock(call.block, static_cast<uint16_t>(g_levels[call.output - 1] * 20));
        return true;
    }

private:
    char *outputNames_;
};

} // namespace

GX_MODULE(TDmxInput, "IDMX|Hardware")
