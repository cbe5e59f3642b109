// A stop asked for from outside (SIGINT, SIGTERM in a headless run). The signal
// handler only sets a flag; long work on the main thread (loading a desktop, a
// program list, a script run) looks at it and ends early, so the event loop
// gets to the orderly stop soon.
#pragma once

#include "engine/GxError.h"

namespace StopRequest {

// Async-signal-safe.
void Request();
bool Requested();
// Tests.
void Clear();

// Thrown by ThrowIfRequested: the work was given up for a stop.
class EStopped : public EGlimmerax {
public:
    EStopped() : EGlimmerax("Stopped: the program is ending.", "EAbort") {}
};

inline void ThrowIfRequested()
{
    if (Requested())
        throw EStopped();
}

} // namespace StopRequest
