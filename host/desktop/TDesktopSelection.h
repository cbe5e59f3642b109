// TDesktopSelection: the selected modules of a desktop and the commands that
// work on them or on every module: layers (front, back), hide, colour, the
// scene flag, and what follows a view option or the lock.
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

class TDesktopView;
class TModule;

class TDesktopSelection {
public:
    explicit TDesktopSelection(TDesktopView &view) : view_(view) {}

    QRect SelectionBounds(bool *any = nullptr) const;
    TModule *FirstSelected() const;
    // Hidden modules are selected only while they are shown.
    void SelectAll(bool on);
    std::vector<TModule *> SelectedModules() const;
    // A module's selection changed: its ring is drawn anew.
    void SelectionChanged(TModule *m);

    // Editing commands on the selection (the caller checks the lock).
    void BringToFront();
    void SendToBack();
    void SetSelectedHidden(bool hidden);
    // Colour of the first selected module that has one, else clBtnFace.
    int32_t SelectedColor() const;
    void SetSelectedColor(int32_t bgr);
    // The scene flag of a module, or of the whole selection it belongs to.
    void ToggleSceneFlag(TModule *m);

    // Every module: resets its ports' displays (data-flow options changed),
    // re-applies its visibility (Show Hidden Modules changed), or the lock.
    void ResetAllPortDisplays();
    void ApplyVisibility();
    void ApplyLock(bool locked);

private:
    TDesktopView &view_;
};
