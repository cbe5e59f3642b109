/*
 * Carries out the switches of the View and Tools menus. A setter stores its value in the shared
 * settings, makes the check mark of the menu action agree and, where the display depends on it,
 * has the desktop or the status bar refresh. SetPause differs: it passes the pause to the
 * processing clock and leaves the settings alone. ApplyViewSettings sends the stored settings
 * through the same setters, so that menus, desktop and window match them.
 */
#include "TViewCommands.h"

#include <QAction>

#include "TGlimmeraxSettings.h"
#include "TformGlimmerax.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TDesktopZoom.h"
#include "desktop/TModule.h"
#include "engine/TProcessingClock.h"
#include "show/TShowStore.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TDesktopScroller.h"

void TViewCommands::SetShowHiddenModules(bool on)
{
    GxSettings()->ShowHiddenModules = on;
    w_.MainMenus().Action("actionShowHidden")->setChecked(on);
    w_.desktop_->Selection().ApplyVisibility();
    for (TModule *m : w_.desktop_->Modules())
        if (m->Hidden())
            m->SetSelected(false);
}

void TViewCommands::SetDataFlow(bool on)
{
    GxSettings()->VisualiseDataFlow = on;
    w_.MainMenus().Action("actionDataFlow")->setChecked(on);
    w_.MainMenus().Action("actionAllShades")->setEnabled(on);
    // The scale actions are greyed with data flow off, but the stored scale stays and applies
    // again once it is on.
    for (int i = 0; i < 4; ++i)
        w_.MainMenus().ScaleAction(i)->setEnabled(on);
    w_.desktop_->Selection().ResetAllPortDisplays();
}

void TViewCommands::SetAllShades(bool on)
{
    GxSettings()->VisualiseUsingAllPossibleShades = on;
    w_.MainMenus().Action("actionAllShades")->setChecked(on);
    w_.desktop_->Selection().ResetAllPortDisplays();
}

void TViewCommands::ChooseDisplayScale(int scale)
{
    TGlimmeraxSettings *s = GxSettings();
    // Choosing the scale already in force turns it off: with 256 stored, 256 stores 0 and the loop
    // below unchecks all four actions, while 128 stores 128 and checks only the third.
    s->DisplayValues = static_cast<int16_t>(s->DisplayValues == scale ? 0 : scale);
    const int scales[4] = {512, 256, 128, 100};
    for (int i = 0; i < 4; ++i)
        w_.MainMenus().ScaleAction(i)->setChecked(s->DisplayValues == scales[i]);
    w_.desktop_->Selection().ResetAllPortDisplays();
}

void TViewCommands::SetLineOption(int which, bool on)
{
    TGlimmeraxSettings *s = GxSettings();
    const char *names[3] = {"actionUnpoweredLines", "actionPoweredLines", "actionHighlightedLines"};
    // `which` indexes both arrays, so it must be 0, 1 or 2, and their orders must agree.
    bool *fields[3] = {&s->PaintUnpoweredLines, &s->PaintPoweredLines, &s->PaintHighlightedLines};
    *fields[which] = on;
    w_.MainMenus().Action(names[which])->setChecked(on);
    w_.desktop_->Canvas()->update();
}

void TViewCommands::SetLock(bool on)
{
    GxSettings()->Lock = on;
    w_.MainMenus().Action("actionLock")->setChecked(on);
    if (on && w_.desktop_->Mouse().Carrying())
        w_.desktop_->Mouse().DropCarry();
    w_.MainMenus().ApplyLock();
    w_.desktop_->Selection().ApplyLock(on);
    w_.status_->UpdateStateSigns();
}

void TViewCommands::SetPause(bool on)
{
    w_.Session().Clock().SetPaused(on);
    w_.MainMenus().PauseAction()->setChecked(on);
    w_.status_->UpdateStateSigns();
}

void TViewCommands::SetAlwaysFinishFades(bool on)
{
    GxSettings()->AlwaysFinishFades = on;
    w_.MainMenus().Action("actionAlwaysFinishFades")->setChecked(on);
}

void TViewCommands::ApplyWindowSettings()
{
    const bool onTop = GxSettings()->AlwaysOnTop;
    // Changing the flag hides the window, so this is done only when the setting differs from the
    // current flag.
    if (onTop != bool(w_.windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = w_.isVisible();
        w_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (wasVisible)
            w_.show(); // changing the flags hides the window
    }
}

void TViewCommands::ApplyViewSettings()
{
    TGlimmeraxSettings *s = GxSettings();
    w_.MainMenus().Action("actionProgramManager")->setChecked(s->ProgramManager);
    w_.MainMenus().Action("actionSceneManager")->setChecked(s->SceneManager);
    w_.session_->Store().SetManagerVisible(true, s->ProgramManager);
    w_.session_->Store().SetManagerVisible(false, s->SceneManager);
    SetDataFlow(s->VisualiseDataFlow);
    SetAllShades(s->VisualiseUsingAllPossibleShades);
    // The marks are set directly because ChooseDisplayScale toggles: passing it the stored 256
    // would store 0 and lose the user's scale.
    const int scales[4] = {512, 256, 128, 100};
    for (int i = 0; i < 4; ++i)
        w_.MainMenus().ScaleAction(i)->setChecked(s->DisplayValues == scales[i]);
    SetLineOption(0, s->PaintUnpoweredLines);
    SetLineOption(1, s->PaintPoweredLines);
    SetLineOption(2, s->PaintHighlightedLines);
    w_.MainMenus().Action("actionShowHidden")->setChecked(s->ShowHiddenModules);
    w_.desktop_->Selection().ApplyVisibility();
    SetAlwaysFinishFades(s->AlwaysFinishFades);
    w_.status_->SetVisible(s->StatusBar);
    SetLock(s->Lock);
    w_.desktop_->Scroller().SetZoom(s->Zoom);
    ApplyWindowSettings();
    w_.StatusPanels().UpdateScrollLockPanel();
}

void TViewCommands::ZoomStep(int direction)
{
    const int now = w_.desktop_->Scroller().Zoom();
    // A direction of 0 goes back to actual size.
    w_.desktop_->Scroller().SetZoom(direction > 0   ? TDesktopZoom::StepIn(now)
                                    : direction < 0 ? TDesktopZoom::StepOut(now)
                                                    : TDesktopZoom::ActualSize);
}
