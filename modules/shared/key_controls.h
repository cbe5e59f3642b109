// What Button, Switch and MultiButton hold of their controls, in plain C++: a
// button face on the module's panel, and the "<name> Trigger Settings" panel
// with the key binding controls. Drawn and built in key_controls.cpp (the
// key-control library).
#pragma once

#include <functional>

#include "key_binding.h"

namespace gx {

// One 16 x 16 button face with its key label (button_face.h).
class TKeyFace {
public:
    // pressed: true on a mouse press (any button), false on its release.
    using TMouse = std::function<void(bool pressed)>;

    // Places the face at left, top of parent (a QWidget*); nothing without one.
    TKeyFace(void *parent, int left, int top, TMouse onMouse);
    ~TKeyFace();
    TKeyFace(const TKeyFace &) = delete;
    TKeyFace &operator=(const TKeyFace &) = delete;

    void SetDown(bool down);
    void SetBinding(const TKeyBinding &binding);

private:
    struct TView;
    TView *view_ = nullptr;
};

// The settings panel of a control input while it is shown.
class TTriggerSettings {
public:
    using TEdited = std::function<void(const TKeyBinding &binding)>;
    // Adds the module's own controls to the group box (a QGroupBox*).
    using TAddControls = std::function<void(void *box)>;

    TTriggerSettings() = default;
    ~TTriggerSettings() { Hide(); }
    TTriggerSettings(const TTriggerSettings &) = delete;
    TTriggerSettings &operator=(const TTriggerSettings &) = delete;

    // Builds "<moduleName> Trigger Settings" in parent (a QWidget*) with the
    // binding controls at left, showing binding, and the module's own controls
    // (addControls, if given), then shows it; nothing without a parent. edited
    // runs with the controls' binding whenever the key edit changes or a
    // modifier box is clicked.
    void Show(void *parent, const char *moduleName, int left, const TKeyBinding &binding, TEdited edited,
              const TAddControls &addControls = {});
    void Hide();
    bool Shown() const;
    // Shows another binding without raising edited.
    void ShowBinding(const TKeyBinding &binding);

private:
    struct TPanel;
    TPanel *panel_ = nullptr;
};

} // namespace gx
