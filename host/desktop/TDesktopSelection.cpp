/*
 * Works on the selected modules of a desktop as a group: finding them, stacking, hiding, colouring
 * and scene flags. The selection has no list of its own; each module carries its flag, and the
 * methods walk the view's modules_, whose order is also the stacking order from back to front.
 * Commands that record an edit call NoteEdit once after the walk, and only if it found something
 * to do.
 */
#include "TDesktopSelection.h"

#include <algorithm>

#include "TConnector.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "TWirePainter.h"

QRect TDesktopSelection::SelectionBounds(bool *any) const
{
    QRect r;
    for (TModule *m : view_.modules_)
        if (m->Selected())
            r = r.isNull() ? m->geometry() : r.united(m->geometry());
    // A null rectangle means that nothing is selected.
    if (any)
        *any = !r.isNull();
    return r;
}

TModule *TDesktopSelection::FirstSelected() const
{
    for (TModule *m : view_.modules_)
        if (m->Selected())
            return m;
    return nullptr;
}

void TDesktopSelection::SelectAll(bool on)
{
    const bool showHidden = view_.ShowHiddenModules();
    // Selecting all also deselects hidden modules that aren't shown; with `on` false every module
    // is cleared.
    for (TModule *m : view_.modules_)
        m->SetSelected(on && (!m->Hidden() || showHidden));
}

std::vector<TModule *> TDesktopSelection::SelectedModules() const
{
    // A separate list in stacking order, so callers may reorder modules_ while walking it.
    std::vector<TModule *> selected;
    for (TModule *m : view_.modules_)
        if (m->Selected())
            selected.push_back(m);
    return selected;
}

void TDesktopSelection::SelectionChanged(TModule *m)
{
    if (!view_.quiet()) {
        // The canvas paints the ring outside the panel, so the repainted area has to reach beyond
        // the module's geometry.
        constexpr int ring = TWirePainter::Outline;
        view_.Canvas()->update(m->geometry().adjusted(-ring, -ring, ring, ring));
    }
}

void TDesktopSelection::BringToFront()
{
    const std::vector<TModule *> selected = SelectedModules();
    // The selected modules keep their order among themselves: A B C D with B and D selected
    // becomes A C B D.
    for (TModule *m : selected) {
        std::erase(view_.modules_, m);
        view_.modules_.push_back(m);
        m->raise();
    }
    view_.syncOrder();
    view_.Canvas()->update();
    if (!selected.empty())
        view_.NoteEdit();
}

void TDesktopSelection::SendToBack()
{
    // Each selected module met moves to the start, so several end up reversed.
    const std::vector<TModule *> walk = view_.modules_;
    bool moved = false;
    for (TModule *m : walk)
        if (m->Selected()) {
            // The walk runs over a copy, as erasing here would upset a loop over modules_. A B C D
            // with B and D selected becomes D B A C.
            std::erase(view_.modules_, m);
            view_.modules_.insert(view_.modules_.begin(), m);
            m->lower();
            moved = true;
        }
    view_.syncOrder();
    view_.Canvas()->update();
    if (moved)
        view_.NoteEdit();
}

void TDesktopSelection::SetSelectedHidden(bool hidden)
{
    bool changed = false;
    for (TModule *m : view_.modules_)
        if (m->Selected() && m->Hidden() != hidden) {
            m->SetHidden(hidden);
            changed = true;
        }
    view_.Canvas()->update();
    if (changed)
        view_.NoteEdit(); // one edit for the whole selection
}

int32_t TDesktopSelection::SelectedColor() const
{
    // The rearmost selected module with a colour of its own decides; a mixed selection isn't
    // reported as such.
    for (TModule *m : view_.modules_)
        if (m->Selected() && m->Color() != TModule::clBtnFace)
            return m->Color();
    return TModule::clBtnFace;
}

void TDesktopSelection::SetSelectedColor(int32_t bgr)
{
    bool changed = false;
    for (TModule *m : view_.modules_)
        if (m->Selected()) {
            m->SetColor(bgr);
            // Counts as a change even if the module already had this colour, unlike
            // SetSelectedHidden.
            changed = true;
        }
    if (changed)
        view_.NoteEdit();
}

void TDesktopSelection::ToggleSceneFlag(TModule *m)
{
    if (!m->Selected()) {
        m->SetUsedForScene(!m->UsedForScene());
        return;
    }
    // The group takes the clicked module's new state instead of each flipping its own: if that one
    // was off, all go on.
    const bool next = !m->UsedForScene();
    for (TModule *other : view_.modules_)
        if (other->Selected() && other->HasSceneSupport())
            other->SetUsedForScene(next);
}

void TDesktopSelection::ResetAllPortDisplays()
{
    for (TModule *m : view_.modules_) {
        // Ports are numbered from 1, so the count itself is a valid number.
        for (int i = 1; i <= m->InputCount(); ++i)
            m->Input(i)->ResetDisplay();
        for (int o = 1; o <= m->OutputCount(); ++o)
            m->Output(o)->ResetDisplay();
    }
}

void TDesktopSelection::ApplyVisibility()
{
    const bool showHidden = view_.ShowHiddenModules();
    for (TModule *m : view_.modules_) {
        m->ApplyVisibility();
        // A module that drops out of sight leaves the selection, in line with SelectAll.
        if (m->Hidden() && !showHidden)
            m->SetSelected(false);
    }
    view_.Canvas()->update();
}

void TDesktopSelection::ApplyLock(bool locked)
{
    for (TModule *m : view_.modules_)
        m->ApplyLock(locked);
}
