// TDetailsWindows: the main window's details windows, in which module settings
// panels open. A module's settings go to the window that shows it already,
// else to the first one not pinned, else to a new one placed beside the others.
#pragma once

#include <vector>

class TformDetails;
class TformGlimmerax;
class TModule;

class TDetailsWindows {
public:
    // The windows are the main window's children: it frees them at its end.
    explicit TDetailsWindows(TformGlimmerax &window) : w_(window) {}
    TDetailsWindows(const TDetailsWindows &) = delete;
    TDetailsWindows &operator=(const TDetailsWindows &) = delete;

    void Open(TModule *module);
    void CloseAll();
    // The module is about to be freed: the window that shows it closes.
    void Close(TModule *module);
    // Undo or redo changed the module's settings: its window shows them.
    void Refresh(TModule *module);
    const std::vector<TformDetails *> &Windows() const { return windows_; }

private:
    TformGlimmerax &w_;
    std::vector<TformDetails *> windows_;
};
