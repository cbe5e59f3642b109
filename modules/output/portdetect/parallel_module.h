// What the three parallel-port modules share: the library's driver link opened
// at create and released at destroy, the title that asks for the driver when it
// is missing, the port number and its settings panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"
#include "port_panel.h"
#include "smallport_link.h"

class TParallelPortModule : public gx::TModuleBase {
public:
    ~TParallelPortModule() override;
    void Show(void *parentWindow) override;
    void Hide() override;

protected:
    // detectOnShow: run the port detection again each time the panel is shown
    // (else the list is the table found at the last create).
    TParallelPortModule(void *hostWindow, const char *name, bool detectOnShow);

    // The selected port when the driver is open and the port has its three
    // registers; null otherwise.
    const TDetectedPort *Port() const;
    static const TSmallPortLink &Link() { return TSmallPortLink::Library(); }

    int32_t portNumber_ = 0; // 1..8 = LPT1..LPT8, 0 = none

private:
    const char *name_;
    bool detectOnShow_;
    TPortPanel *panel_ = nullptr;
};
