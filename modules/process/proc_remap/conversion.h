// Conversion: the module's state, shared by the exports, the table texts and the settings panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gx_module_class.h"

namespace gx {
struct SettingsPanel; // the settings controls while they are shown
}

// One line of the table, both sides in the 0-512 display scale.
struct TEntry {
    uint16_t from = 0;
    uint16_t to = 0;
    bool operator==(const TEntry &) const = default;
};

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    std::vector<TEntry> table{{1, 1}, {2, 2}};
    uint16_t defaultValue = 0; // value scale; sent when no entry matches
    gx::SettingsPanel *panel = nullptr;
};

// The level sent for an input level: the first entry whose from is the input in
// the display scale, else the default value.
uint16_t Convert(const TDetails &d, uint16_t level);

// Settings text: "<default>,<from>=<to>_<from>=<to>_...".
std::string SettingsText(const TDetails &d);
// Reads a settings text into d. The default value is 0 when it is not a number;
// a table item that is not two numbers is reported and leaves the whole table as
// it was.
void ReadSettingsText(TDetails &d, const std::string &text);

// The edit's text: one "<from>=<to>" line per entry.
std::string TableLines(const std::vector<TEntry> &table);
// The table an edit's text describes: one entry per line that is not blank, each
// side 0 when it is not a number.
std::vector<TEntry> TableFromLines(const std::string &lines);

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowConversionPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideConversionPanel(TDetails *d);
