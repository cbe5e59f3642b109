// ImageMap: the module's state, shared by the exports and the picture in the
// settings panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "area_file.h"
#include "gx_module_class.h"

struct MapSettings; // the picture and the file name while the settings are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    std::string fileName; // the area file, relative to the program's folder
    int32_t index = 0;    // the selected area, 0-based
    std::vector<Area> areas;
    MapSettings *settings = nullptr;
};

// The selected area, or null when the index lies outside the list.
inline const Area *SelectedArea(const TDetails &d)
{
    if (d.index < 0 || static_cast<std::size_t>(d.index) >= d.areas.size())
        return nullptr;
    return &d.areas[static_cast<std::size_t>(d.index)];
}

// The first area in file order that holds the point, or -1.
inline int32_t AreaAt(const TDetails &d, int x, int y)
{
    for (std::size_t k = 0; k < d.areas.size(); ++k) {
        const Area &a = d.areas[k];
        if (a.x1 <= x && x <= a.x2 && a.y1 <= y && y <= a.y2)
            return static_cast<int32_t>(k);
    }
    return -1;
}

// Reads the areas of the current file name again.
void ReloadAreas(TDetails *d);

void ShowMapSettings(TDetails *d, void *parentWindow);
void HideMapSettings(TDetails *d);
// While the settings are shown: the picture marks the selected area; with
// reloadPicture the picture and the name field follow the file name first.
void RedrawMap(TDetails *d, bool reloadPicture);
