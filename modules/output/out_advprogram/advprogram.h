// NextProgram: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    bool edge = false;
    int32_t value = 1;     // program position, or offset from the current one
    bool absolute = false;
    TSelectProgramProc selectProgram = nullptr; // the cell the host fills
    gx::panel::TSettingsBox *panel = nullptr;
};

// What the edit shows: "+n" for a relative value of at least 1, else the number.
std::string ProgramEditText(const TDetails &d);
// Takes the edit's text: empty is relative 0; a leading "+" or "-" makes it an
// offset; anything else is a position. Text that is no number gives relative 0
// and reports the conversion error.
void TakeProgramEditText(TDetails &d, const std::string &text);

void ShowAdvProgramPanel(TDetails *d, void *parentWindow);
void HideAdvProgramPanel(TDetails *d);
