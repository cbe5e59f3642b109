// TDesktopPatchWatch: what the patch reports during a pass or an edit, put
// onto the panels: a value on an output (and the input it feeds), a wire made
// or removed (the ports' displays start afresh, the canvas repaints).
#pragma once

#include "engine/TPatch.h"

class TDesktopView;

class TDesktopPatchWatch : public TPatchObserver {
public:
    explicit TDesktopPatchWatch(TDesktopView &view) : view_(view) {}

    void OutputValue(TSlot module, int output, uint16_t v) override;
    void WireChanged(TSlot from, int output, TSlot to, int input, bool made) override;

private:
    TDesktopView &view_;
};
