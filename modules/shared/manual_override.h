// Manual override of the scene-aware inputs (Switch, MultiButton, Level, Color,
// ScreenStick, ImageMap): while it is on, recalled scenes leave the module
// alone. Its marker is a 5 x 5 toggle at left 1 of the module's panel: yellow
// and raised ("overrideup") while off, dark grey and sunken ("overridedown")
// while on, with a hand cursor and the hint "Manual override"; each press
// toggles it. The marker shows only while the host offers scenes. Plain C++:
// the marker itself is drawn in manual_override.cpp.
#pragma once

namespace gx {

class TManualOverride {
public:
    // Places the marker at left 1, top on panel (a QWidget*); nothing without one.
    TManualOverride(void *panel, int top);
    ~TManualOverride();
    TManualOverride(const TManualOverride &) = delete;
    TManualOverride &operator=(const TManualOverride &) = delete;

    bool On() const { return on_; }
    // Sets the flag; the marker follows.
    void Set(bool on);
    void Toggle() { Set(!on_); }

    // Called on every action with whether the host filled the services record:
    // without scene services the marker means nothing and is hidden.
    void FollowScenes(bool offered);

private:
    bool on_ = false;
    bool shown_ = true;
    struct TView;
    TView *view_ = nullptr;
};

} // namespace gx
