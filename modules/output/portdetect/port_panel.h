// The parallel-port modules' settings panel: "<module> Settings" with the
// label "Parallel port:" and the list "(none)" plus every detected port that has
// an I/O range; choosing sets the port number at once.
#pragma once

#include <cstdint>

#include "unitportdetect.h"

namespace gx::panel {
struct TSettingsBox; // the shown panel
}
using TPortPanel = gx::panel::TSettingsBox;

TPortPanel *ShowPortPanel(void *parentWindow, const char *moduleName,
                          const TDetectedPort (&ports)[kParallelPortCount], int32_t *portNumber);
void HidePortPanel(TPortPanel *&panel);
