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

uint8_t gLevels[kOutputs] = {};
int gInstances = 0;
// Read on the host's main thread, where create made it.
gx::mailbox::TReceiver *gReceiver = nullptr;

void Receive(const gx::mailbox::TMessage &message)
{
    if (message.name != bridge::kChannelMessage)
        return;
    const int channel = bridge::ChannelOf(message.lParam);
    if (channel < kOutputs)
        gLevels[channel] = static_cast<uint8_t>(bridge::LevelOf(message.lParam));
}

void OpenReceiver()
{
    if (gReceiver)
        return;
    std::string error;
    gReceiver = gx::mailbox::TReceiver::Create(bridge::kInputClass, bridge::kInputTitle, Receive, &error).release();
    if (!gReceiver)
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
        ++gInstances;
        OpenReceiver();
    }
    ~TDmxInput() override
    {
        if (--gInstances == 0) {
            delete gReceiver;
            gReceiver = nullptr;
        }
        gx::FreeText(outputNames_);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.output < 1 || call.output > kOutputs)
            return false;
        FillBlock(call.block, static_cast<uint16_t>(gLevels[call.output - 1] * 20));
        return true;
    }

private:
    char *outputNames_;
};

} // namespace

GX_MODULE(TDmxInput, "IDMX|Hardware")
