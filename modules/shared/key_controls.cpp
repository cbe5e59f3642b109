/*
 * Connects the Qt-free handles of the control inputs to real widgets: presses and binding edits
 * come back through the callbacks given at creation, and the setters push state the other way.
 * Each handle owns a heap record that can outlive its widget, so setters called after the parent's
 * deletion do nothing.
 */
#include "key_controls.h"

#include <QGroupBox>
#include <QPointer>

#include "binding_controls.h"
#include "button_face.h"

namespace gx {

// Guarded: the panel deletes its children with itself, which may come before
// the module's destroy.
struct TKeyFace::TView {
    QPointer<TButtonFace> face;
};

TKeyFace::TKeyFace(void *parent, int left, int top, TMouse onMouse)
{
    auto *panel = static_cast<QWidget *>(parent);
    if (!panel)
        return;
    auto *face = new TButtonFace(panel, std::move(onMouse));
    face->move(left, top);
    face->show();
    view_ = new TView{face};
}

TKeyFace::~TKeyFace()
{
    if (!view_)
        return;
    // Null once the panel has taken the face along, and deleting null does nothing; the record
    // still has to be freed.
    delete view_->face.data();
    delete view_;
}

void TKeyFace::SetDown(bool down)
{
    if (view_ && view_->face)
        view_->face->SetDown(down);
}

void TKeyFace::SetBinding(const TKeyBinding &binding)
{
    if (view_ && view_->face)
        view_->face->SetBinding(binding);
}

// Guarded: the details window may delete the group box with itself first.
struct TTriggerSettings::TPanel {
    QPointer<QGroupBox> box;
    TBindingControls *controls = nullptr;
};

void TTriggerSettings::Show(void *parent, const char *moduleName, int left, const TKeyBinding &binding,
                            TEdited edited, const TAddControls &addControls)
{
    // Before the window check, so a call without a window still removes the old panel.
    Hide();
    auto *window = static_cast<QWidget *>(parent);
    if (!window)
        return;
    auto *panel = new TPanel;
    panel->box = NewTriggerGroup(window, moduleName);
    // The callback captures the record because controls is not set yet; it looks the pointer up
    // when an edit arrives.
    panel->controls = new TBindingControls(panel->box, left, [panel, edited = std::move(edited)] {
        edited(panel->controls->Read());
    });
    panel->controls->Show(binding);
    panel_ = panel;
    if (addControls)
        addControls(panel->box.data());
    panel->box->show();
}

void TTriggerSettings::Hide()
{
    if (!panel_)
        return;
    delete panel_->box.data();
    delete panel_->controls;
    delete panel_;
    panel_ = nullptr;
}

bool TTriggerSettings::Shown() const
{
    // The record stays until Hide even when the window has deleted the box, so both are checked.
    return panel_ && panel_->box;
}

void TTriggerSettings::ShowBinding(const TKeyBinding &binding)
{
    if (Shown())
        panel_->controls->Show(binding);
}

} // namespace gx
