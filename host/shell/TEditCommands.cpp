/*
 * Carries out the Edit and Layer commands by passing them to the desktop's selection, mouse,
 * scroller and clipboard. Nearly every command tests BlockedByLock first, and those that need a
 * selection also stop when nothing is selected. Cut and Delete share DeleteSelected, which makes
 * the removal one undo step. Both paste commands end by handing the first selected module to the
 * mouse, so that the new group follows the cursor until it is placed.
 */
#include "TEditCommands.h"

#include <QColorDialog>
#include <QCursor>

#include "TformFindModule.h"
#include "TformGlimmerax.h"
#include "TformPasteArray.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TModule.h"
#include "engine/TMessages.h"
#include "engine/TModuleRegistry.h"
#include "show/DesktopClipboard.h"
#include "show/TDesktopUndo.h"
#include "show/TShowStore.h"

namespace {
const char *kCutQuestion = "Although the modules could be recovered using the clipboard,\r\nthis will permanently "
                           "delete all connections inbetween them.\r\nAll programs will also be saved.\r\nAre you "
                           "sure?";
const char *kDeleteQuestion =
    "This will permanently delete all selected modules.\r\nAll programs will also be saved.\r\nAre you sure?";
} // namespace

void TEditCommands::EditCopy()
{
    if (w_.BlockedByLock() || !w_.desktop_->Selection().FirstSelected())
        return;
    DesktopClipboard::CopySelection(*w_.desktop_);
}

void TEditCommands::EditCut()
{
    if (w_.BlockedByLock() || !w_.desktop_->Selection().FirstSelected())
        return;
    if (!TMessages::Confirm("Confirmation", kCutQuestion, true))
        return;
    // The copy must come before the removal, while the modules are still there to be copied.
    DesktopClipboard::CopySelection(*w_.desktop_);
    DeleteSelected();
}

void TEditCommands::EditDelete()
{
    if (w_.BlockedByLock() || !w_.desktop_->Selection().FirstSelected())
        return;
    if (!TMessages::Confirm("Confirmation", kDeleteQuestion, true))
        return;
    DeleteSelected();
}

// One undo step for the whole selection; the clock waits for each removal.
void TEditCommands::DeleteSelected()
{
    TDesktopUndo::Group one(w_.Session().Undo());
    for (TModule *m : w_.desktop_->Selection().SelectedModules()) {
        // Held and released anew for each module, so the clock can run between two removals of a
        // large selection. The undo group outside the loop still joins them into one step.
        TClockHold hold(w_.session_.get());
        w_.desktop_->BeginUpdate();
        w_.desktop_->DeleteModule(m); // tells the store first (ModuleRemoving)
        w_.desktop_->EndUpdate();
    }
}

void TEditCommands::EditPaste()
{
    if (w_.BlockedByLock())
        return;
    // The old selection is cleared so that FirstSelected below cannot pick up a module that was
    // selected before the paste.
    w_.desktop_->Selection().SelectAll(false);
    try {
        DesktopClipboard::Paste(*w_.desktop_, 0, 0);
    } catch (...) {
        w_.desktop_->Canvas()->show(); // a failed paste leaves the desktop usable
        throw;
    }
    if (TModule *first = w_.desktop_->Selection().FirstSelected())
        w_.desktop_->Mouse().StartCarry(first, QPoint(0, 0));
}

void TEditCommands::EditPasteArray()
{
    if (w_.BlockedByLock())
        return;
    TformPasteArray dialog(&w_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PasteArray(dialog.Count(), dialog.Distance(), dialog.Horizontal());
}

void TEditCommands::PasteArray(int count, int distance, bool horizontal)
{
    if (w_.BlockedByLock())
        return;
    w_.desktop_->Selection().SelectAll(false);
    QSize step;
    // The step is measured once, after the first copy, which lands at 0 whatever step holds. With
    // a distance of 10 and a group 100 wide, a horizontal array puts its copies at 0, 110 and 220.
    for (int k = 0; k < count; ++k) {
        const int left = horizontal ? k * (distance + step.width()) : 0;
        const int top = horizontal ? 0 : k * (distance + step.height());
        // A paste that answers false ends the array: copies made so far stay, and no carry is
        // started.
        if (!DesktopClipboard::Paste(*w_.desktop_, left, top))
            return;
        if (k == 0)
            step = w_.desktop_->Selection().SelectionBounds().size();
    }
    if (TModule *first = w_.desktop_->Selection().FirstSelected())
        w_.desktop_->Mouse().StartCarry(first, QPoint(0, 0));
}

void TEditCommands::EditBringToFront()
{
    if (!w_.BlockedByLock())
        w_.desktop_->Selection().BringToFront();
}

void TEditCommands::EditSendToBack()
{
    if (!w_.BlockedByLock())
        w_.desktop_->Selection().SendToBack();
}

void TEditCommands::EditSelectAll()
{
    if (!w_.BlockedByLock())
        w_.desktop_->Selection().SelectAll(true);
}

void TEditCommands::EditUndo()
{
    // Tried before the lock test, so this kind of undo works on a locked desktop too. When it
    // answers true, the desktop's own undo is left alone.
    if (w_.session_->Store().UndoStoreScene())
        return;
    if (w_.BlockedByLock())
        return;
    // Ctrl+Z while a placed or pasted group follows the cursor takes it back.
    if (w_.desktop_->Mouse().Carrying())
        w_.desktop_->Mouse().DropCarry();
    w_.Session().Undo().Undo();
}

void TEditCommands::EditRedo()
{
    // Unlike undo, redo does nothing while a group follows the cursor.
    if (w_.BlockedByLock() || w_.desktop_->Mouse().Carrying())
        return;
    w_.Session().Undo().Redo();
}

void TEditCommands::LayerHide(bool hide)
{
    if (!w_.BlockedByLock())
        w_.desktop_->Selection().SetSelectedHidden(hide);
}

void TEditCommands::SetModuleColor()
{
    if (w_.BlockedByLock() || !w_.desktop_->Selection().FirstSelected())
        return;
    const int32_t current = w_.desktop_->Selection().SelectedColor();
    // clBtnFace marks the default colour and not a real one, so the dialog starts from the
    // palette's button colour instead.
    const QColor initial = current == TModule::clBtnFace ? w_.palette().color(QPalette::Button) : ColorFromBgr(current);
    const QColor chosen = QColorDialog::getColor(initial, &w_, "Color");
    // A cancelled dialog gives an invalid colour, and the modules keep theirs.
    if (chosen.isValid())
        w_.desktop_->Selection().SetSelectedColor(BgrFromColor(chosen));
}

void TEditCommands::FindModule()
{
    if (w_.BlockedByLock())
        return;
    // Read before the dialog opens, because the user moves the cursor while choosing.
    const QPoint at = w_.desktop_->Scroller().CanvasFromGlobal(QCursor::pos());
    TformFindModule dialog(&w_, *w_.desktop_);
    const bool chosen = w_.RunFindDialog ? w_.RunFindDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // The lock is tested again, since it may have changed while the dialog was open.
    if (chosen && !w_.BlockedByLock())
        ShowFound(dialog.Chosen().module, dialog.Chosen().entry, at);
}

TModule *TEditCommands::ShowFound(TModule *module, const TExternal *entry, QPoint at)
{
    if (module) {
        // A module no longer on the desktop is not touched; the answer is then null.
        if (w_.desktop_->IndexOf(module) < 0)
            return nullptr;
        w_.desktop_->Selection().SelectAll(false);
        module->SetSelected(true);
        w_.desktop_->Scroller().ScrollToShow(module);
        return module;
    }
    if (!entry)
        return nullptr;
    // A new module must appear where the user can see it. With the visible part at 0,0 and 800 by
    // 600, a cursor at 900,100 lies outside, and the module goes to the centre at 399,299.
    const QRect seen = w_.desktop_->Scroller().SeenCanvasRect();
    if (!seen.contains(at))
        at = seen.center();
    // The vertical position is passed first, then the horizontal one.
    TModule *m = w_.desktop_->AddModule(at.y(), at.x(), true, w_.desktop_->NewModuleId(), entry->FileName);
    w_.desktop_->Selection().SelectAll(false);
    m->SetSelected(true);
    w_.desktop_->Scroller().UpdateCanvasSize();
    // Reported only for an added module; finding an existing one changes just the selection and
    // the scroll position.
    w_.Session().DesktopEdited();
    return m;
}
