// The main window's comforts: recent files, finding a module by name, the
// desktop's zoom, and the user guide.
#include <QCursor>
#include <QFileInfo>
#include <QMenu>

#include "TGlimmeraxSettings.h"
#include "TformFindModule.h"
#include "TformGlimmerax.h"
#include "TformHelp.h"
#include "desktop/TDesktopZoom.h"
#include "desktop/TModule.h"
#include "engine/TMessages.h"
#include "engine/TModuleRegistry.h"
#include "show/TDesktopDocument.h"
#include "desktop/TDesktopScroller.h"

// ---- Recent files ----

QStringList TformGlimmerax::RecentFiles() const
{
    return GxSettings() ? GxSettings()->RecentFiles : QStringList();
}

void TformGlimmerax::NoteRecentFile(const QString &fileName)
{
    // GxSettings may answer null; the list is then left as it is, as it is for a desktop without a
    // name.
    TGlimmeraxSettings *s = GxSettings();
    if (!s || fileName.isEmpty())
        return;
    // A relative name and its full path become one text here, so removeAll finds the earlier
    // entry. With a, b, c in the list, noting c gives c, a, b.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    s->RecentFiles.removeAll(path);
    s->RecentFiles.prepend(path);
    while (s->RecentFiles.size() > TGlimmeraxSettings::MaxRecentFiles)
        s->RecentFiles.removeLast();
    rebuildRecentMenu();
}

void TformGlimmerax::rebuildRecentMenu()
{
    // NoteRecentFile and OpenRecent call this too, so it must do nothing until buildFileMenu has
    // made the menu.
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The first entry, /shows/club.x, reads "&1 club.x" and is named actionRecent0: the
        // caption counts from 1, the object name from 0.
        QAction *a = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        a->setObjectName(QString("actionRecent%1").arg(i));
        a->setToolTip(file);
        a->setStatusTip(file);
        // The path is captured by value, because it must outlive this loop and any later change to
        // the list.
        connect(a, &QAction::triggered, this, [this, file] { RunCommand([&] { OpenRecent(file); }); });
    }
    recentMenu_->menuAction()->setEnabled(!files.isEmpty());
}

void TformGlimmerax::OpenRecent(const QString &fileName)
{
    // Tested before the question about unsaved changes, so a missing file costs the user only its
    // menu entry; the desktop and the details windows stay.
    if (!QFileInfo(fileName).isFile()) {
        TMessages::Show("Error", "The desktop file was not found:\r\n" + fileName, TMessageIcon::Error);
        if (GxSettings())
            GxSettings()->RecentFiles.removeAll(fileName);
        rebuildRecentMenu();
        return;
    }
    if (!MayDiscardChanges())
        return;
    // Runs only once the user has agreed to drop the desktop, and before OpenDesktop replaces it.
    // A load that answers false does not move the file to the top of the list.
    CloseAllDetails();
    if (Document().OpenDesktop(fileName))
        NoteRecentFile(fileName);
}

// ---- Find a module ----

void TformGlimmerax::FindModule()
{
    if (Locked())
        return;
    // The cursor is read before the dialog opens, since using the dialog moves it away from where
    // the module should go.
    const QPoint at = desktop_->Scroller().CanvasFromGlobal(QCursor::pos());
    TformFindModule dialog(this, *desktop_);
    const bool chosen = RunFindDialog ? RunFindDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // The dialog runs its own event loop, so the lock may have been switched on meanwhile; hence
    // the second test.
    if (chosen && !Locked())
        ShowFound(dialog.Chosen().module, dialog.Chosen().entry, at);
}

// A module already on the desktop wins over an entry to place. Answers null when neither is given
// or the module has left the desktop.
TModule *TformGlimmerax::ShowFound(TModule *module, const TExternal *entry, QPoint at)
{
    if (module) {
        if (desktop_->IndexOf(module) < 0)
            return nullptr;
        desktop_->SelectAll(false);
        module->SetSelected(true);
        desktop_->Scroller().ScrollToShow(module);
        return module;
    }
    if (!entry)
        return nullptr;
    const QRect seen = desktop_->Scroller().SeenCanvasRect();
    // A cursor outside the visible part of the canvas, over a menu for instance, would put the
    // module out of sight; the centre of the view is used instead.
    if (!seen.contains(at))
        at = seen.center();
    // The row comes first: y, then x.
    TModule *m = desktop_->AddModule(at.y(), at.x(), true, desktop_->NewModuleId(), entry->FileName);
    desktop_->SelectAll(false);
    m->SetSelected(true);
    desktop_->Scroller().UpdateCanvasSize();
    DesktopEdited();
    return m;
}

// ---- Zoom ----

void TformGlimmerax::ZoomStep(int direction)
{
    // Only the sign of direction counts: ZoomStep(1) goes one step in, ZoomStep(-1) one step out,
    // and 0 returns to actual size.
    const int now = desktop_->Zoom();
    desktop_->SetZoom(direction > 0   ? TDesktopZoom::StepIn(now)
                      : direction < 0 ? TDesktopZoom::StepOut(now)
                                      : TDesktopZoom::ActualSize);
}

// Keeps the setting, the status sign and the menu item in step. At 150 the sign reads "Zoom 150
// %"; at actual size it is hidden.
void TformGlimmerax::ZoomChanged(int percent)
{
    if (GxSettings())
        GxSettings()->Zoom = percent;
    const bool actual = percent == TDesktopZoom::ActualSize;
    zoomSign_->setText(QString("Zoom %1 %").arg(percent));
    zoomSign_->setVisible(!actual);
    // Also in the menu, for when the status bar is off.
    Action("actionActualSize")->setText(actual ? QString("&Actual Size") : QString("&Actual Size (now %1 %)").arg(percent));
}

// ---- Help ----

void TformGlimmerax::ShowHelp()
{
    // Made at the first call and kept, so later calls bring the same window back.
    if (!help_)
        help_ = new TformHelp(this, appDir_);
    help_->show();
    help_->raise();
    help_->activateWindow();
}
