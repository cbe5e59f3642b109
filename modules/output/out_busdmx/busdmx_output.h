// DMX output: 32 inputs, each a channel level posted to the DMX bridge when its
// value changes. The levels that changed in a pass, in every DMX output of the
// process, go to the bridge together right after the pass, in pass order.
#pragma once

#include <cstdint>
#include <string>

#include "dmx_sender.h"
#include "gx_module_class.h"

struct DmxOutputPanel;

class TDetails : public gx::TModuleBase, public gx::dmx::TSink {
public:
    static constexpr int kInputs = 32;
    // The spin edit's range is 1..481, so the offset is 0..480.
    static constexpr int32_t kMaxOffset = 480;

    explicit TDetails(void *hostWindow);
    ~TDetails() override;

    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;
    gx::dmx::TLevel Pending(int slot) const override;
    void Delivered(int slot, bool taken) override;

    // The value last delivered to the bridge per input, in the value scale;
    // -1 = none yet.
    int32_t lastSent[kInputs];
    // The value that changed in this pass and waits to go out after it; -1 = none.
    int32_t pending[kInputs];
    // The DMX channel of input 1, counted from 0.
    int32_t channelOffset = 0;
    DmxOutputPanel *panel = nullptr;

private:
    char *inputNames_;
};

void ShowDmxOutputPanel(TDetails *d, void *parentWindow);
void FreeDmxOutputPanel(TDetails *d);
