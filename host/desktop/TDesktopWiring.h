// TDesktopWiring: the wires of a desktop as its loaders and its user make them,
// and values pushed along them outside the pass. A loader's wire that would
// close a loop is refused; a wire the user draws breaks the loop it would close.
#pragma once

#include "glimmerax_module.h"

class TDesktopView;
class TInput;
class TModule;
class TOutput;

class TDesktopWiring {
public:
    explicit TDesktopWiring(TDesktopView &view) : view_(view) {}

    // A loader's connect: refused (with a line on standard error) when it
    // would close a cycle; answers whether the wire was made.
    bool ConnectLoaded(TModule *from, int output, TModule *to, int input);
    // Interactive connect: breaks cycles downstream of the input first.
    void MakeWire(TOutput *output, TInput *input);
    // Whether a wire from `from` to `to` would close a cycle (or is a self-wire).
    bool WouldCloseCycle(const TModule *from, const TModule *to) const;
    // Sends a block out of one output of a module of this desktop, as a pass
    // would: the module's action for that output on a copy, then along the wire.
    // Components use it to carry values into and out of their nested desktop.
    void PushOut(TModule *m, int input, int output, const TValueBlock &block);

private:
    TDesktopView &view_;
};
