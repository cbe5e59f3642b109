// The main window's commands on the desktop and its view: edit, layer, view
// options, lock, configuration, about, keys, tray.
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "TGlimmeraxSettings.h"
#include "engine/TMessages.h"
#include "TformAbout.h"
#include "TformConfiguration.h"
#include "TformGlimmerax.h"
#include "TformPasteArray.h"
#include "desktop/TBitmaps.h"
#include "desktop/TModule.h"
#include "engine/TProcessingClock.h"
#include "gx_platform.h"
#include "show/DesktopXmlFile.h"
#include "show/TDesktopClipboard.h"
#include "show/TDesktopDocument.h"
#include "show/TDesktopUndo.h"
#include "show/TShowStore.h"

namespace {
const char *kCutQuestion = "Although the modules could be recovered using the clipboard,\r\nthis will permanently "
                           "delete all connections inbetween them.\r\nAll programs will also be saved.\r\nAre you "
                           "sure?";
const char *kDeleteQuestion =
    "This will permanently delete all selected modules.\r\nAll programs will also be saved.\r\nAre you sure?";

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

// ---- Edit ----

void TformGlimmerax::EditCopy()
{
    if (Locked() || !desktop_->FirstSelected())
        return;
    DesktopClipboard::CopySelection(*desktop_);
}

void TformGlimmerax::EditCut()
{
    if (Locked() || !desktop_->FirstSelected())
        return;
    if (!TMessages::Confirm("Confirmation", kCutQuestion, true))
        return;
    DesktopClipboard::CopySelection(*desktop_);
    TDesktopUndo::Group one(Undo());
    for (TModule *m : desktop_->SelectedModules()) {
        TClockHold hold(session_.get());
        desktop_->BeginUpdate();
        desktop_->DeleteModule(m); // tells the store first (ModuleRemoving)
        desktop_->EndUpdate();
    }
}

void TformGlimmerax::EditDelete()
{
    if (Locked() || !desktop_->FirstSelected())
        return;
    if (!TMessages::Confirm("Confirmation", kDeleteQuestion, true))
        return;
    TDesktopUndo::Group one(Undo());
    for (TModule *m : desktop_->SelectedModules()) {
        TClockHold hold(session_.get());
        desktop_->BeginUpdate();
        desktop_->DeleteModule(m); // tells the store first (ModuleRemoving)
        desktop_->EndUpdate();
    }
}

void TformGlimmerax::EditPaste()
{
    if (Locked())
        return;
    desktop_->SelectAll(false);
    try {
        DesktopClipboard::Paste(*desktop_, 0, 0);
    } catch (...) {
        desktop_->Canvas()->show(); // a failed paste leaves the desktop usable
        throw;
    }
    if (TModule *first = desktop_->FirstSelected())
        desktop_->StartCarry(first, QPoint(0, 0));
}

void TformGlimmerax::EditPasteArray()
{
    if (Locked())
        return;
    TformPasteArray dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PasteArray(dialog.Count(), dialog.Distance(), dialog.Horizontal());
}

void TformGlimmerax::PasteArray(int count, int distance, bool horizontal)
{
    if (Locked())
        return;
    desktop_->SelectAll(false);
    QSize step;
    for (int k = 0; k < count; ++k) {
        const int left = horizontal ? k * (distance + step.width()) : 0;
        const int top = horizontal ? 0 : k * (distance + step.height());
        if (!DesktopClipboard::Paste(*desktop_, left, top))
            return;
        if (k == 0)
            step = desktop_->SelectionBounds().size();
    }
    if (TModule *first = desktop_->FirstSelected())
        desktop_->StartCarry(first, QPoint(0, 0));
}

void TformGlimmerax::EditBringToFront()
{
    if (!Locked())
        desktop_->BringToFront();
}

void TformGlimmerax::EditSendToBack()
{
    if (!Locked())
        desktop_->SendToBack();
}

void TformGlimmerax::EditSelectAll()
{
    if (!Locked())
        desktop_->SelectAll(true);
}

void TformGlimmerax::EditUndo()
{
    if (session_->Store().UndoStoreScene())
        return;
    if (Locked())
        return;
    // Ctrl+Z while a placed or pasted group follows the cursor takes it back.
    if (desktop_->Carrying())
        desktop_->DropCarry();
    Undo().Undo();
}

void TformGlimmerax::EditRedo()
{
    if (Locked() || desktop_->Carrying())
        return;
    Undo().Redo();
}

// ---- Layer and colour ----

void TformGlimmerax::LayerHide(bool hide)
{
    if (!Locked())
        desktop_->SetSelectedHidden(hide);
}

void TformGlimmerax::SetShowHiddenModules(bool on)
{
    GxSettings()->ShowHiddenModules = on;
    Action("actionShowHidden")->setChecked(on);
    desktop_->ApplyVisibility();
    for (TModule *m : desktop_->Modules())
        if (m->Hidden())
            m->SetSelected(false);
}

void TformGlimmerax::SetModuleColor()
{
    if (Locked() || !desktop_->FirstSelected())
        return;
    const int32_t current = desktop_->SelectedColor();
    const QColor initial = current == TModule::clBtnFace ? palette().color(QPalette::Button) : ColorFromBgr(current);
    const QColor chosen = QColorDialog::getColor(initial, this, "Color");
    if (chosen.isValid())
        desktop_->SetSelectedColor(BgrFromColor(chosen));
}

// ---- View ----

void TformGlimmerax::SetDataFlow(bool on)
{
    GxSettings()->VisualiseDataFlow = on;
    Action("actionDataFlow")->setChecked(on);
    Action("actionAllShades")->setEnabled(on);
    for (QAction *a : scaleActions_)
        a->setEnabled(on);
    desktop_->ResetAllPortDisplays();
}

void TformGlimmerax::SetAllShades(bool on)
{
    GxSettings()->VisualiseUsingAllPossibleShades = on;
    Action("actionAllShades")->setChecked(on);
    desktop_->ResetAllPortDisplays();
}

void TformGlimmerax::ChooseDisplayScale(int scale)
{
    TGlimmeraxSettings *s = GxSettings();
    s->DisplayValues = static_cast<int16_t>(s->DisplayValues == scale ? 0 : scale);
    const int scales[4] = {512, 256, 128, 100};
    for (int i = 0; i < 4; ++i)
        scaleActions_[i]->setChecked(s->DisplayValues == scales[i]);
    desktop_->ResetAllPortDisplays();
}

void TformGlimmerax::SetLineOption(int which, bool on)
{
    TGlimmeraxSettings *s = GxSettings();
    const char *names[3] = {"actionUnpoweredLines", "actionPoweredLines", "actionHighlightedLines"};
    bool *fields[3] = {&s->PaintUnpoweredLines, &s->PaintPoweredLines, &s->PaintHighlightedLines};
    *fields[which] = on;
    Action(names[which])->setChecked(on);
    desktop_->Canvas()->update();
}

void TformGlimmerax::SetLock(bool on)
{
    GxSettings()->Lock = on;
    Action("actionLock")->setChecked(on);
    if (on && desktop_->Carrying())
        desktop_->DropCarry();
    applyLockToMenus();
    desktop_->ApplyLock(on);
    updateStateSigns();
}

void TformGlimmerax::SetAlwaysFinishFades(bool on)
{
    GxSettings()->AlwaysFinishFades = on;
    Action("actionAlwaysFinishFades")->setChecked(on);
}

bool TformGlimmerax::TooltipsOn() const
{
    return GxSettings() && GxSettings()->ShowTooltips && !Locked();
}

void TformGlimmerax::ApplyWindowSettings()
{
    const bool onTop = GxSettings()->AlwaysOnTop;
    if (onTop != bool(windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (wasVisible)
            show(); // changing the flags hides the window
    }
}

void TformGlimmerax::ApplyViewSettings()
{
    TGlimmeraxSettings *s = GxSettings();
    Action("actionProgramManager")->setChecked(s->ProgramManager);
    Action("actionSceneManager")->setChecked(s->SceneManager);
    session_->Store().SetManagerVisible(true, s->ProgramManager);
    session_->Store().SetManagerVisible(false, s->SceneManager);
    SetDataFlow(s->VisualiseDataFlow);
    SetAllShades(s->VisualiseUsingAllPossibleShades);
    const int scales[4] = {512, 256, 128, 100};
    for (int i = 0; i < 4; ++i)
        scaleActions_[i]->setChecked(s->DisplayValues == scales[i]);
    SetLineOption(0, s->PaintUnpoweredLines);
    SetLineOption(1, s->PaintPoweredLines);
    SetLineOption(2, s->PaintHighlightedLines);
    Action("actionShowHidden")->setChecked(s->ShowHiddenModules);
    desktop_->ApplyVisibility();
    SetAlwaysFinishFades(s->AlwaysFinishFades);
    setStatusBarVisible(s->StatusBar);
    SetLock(s->Lock);
    desktop_->SetZoom(s->Zoom);
    ApplyWindowSettings();
    UpdateScrollLockPanel();
}

// ---- Tools and Help ----

void TformGlimmerax::OpenConfiguration(bool driverPage)
{
    TformConfiguration dialog(this);
    dialog.Load(*GxSettings());
    if (driverPage)
        dialog.SelectDriverPage();
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.Store(*GxSettings(), [this] { StopClock(); }, [this] { StartClock(); });
    ApplyWindowSettings();
}

void TformGlimmerax::ShowAbout()
{
    TformAbout about(this);
    about.exec();
}

void TformGlimmerax::StressTest(int rounds)
{
    for (int round = 0; round < rounds && !shutDown_; ++round) {
        for (TModule *m : desktop_->Modules())
            if (m->FileName() == "in_padarea.dll")
                OpenSettings(m);
        waitMs(100);
        CloseAllDetails();
        waitMs(100);
    }
}

// ---- XML files ----

void TformGlimmerax::FileOpenXml()
{
    if (!MayDiscardChanges())
        return;
    CloseAllDetails();
    const QString name = AskFileName(false, "Open from XML", "XML Files (*.xml)", "xml");
    if (name.isEmpty())
        return;
    TClockHold hold(session_.get());
    Document().NewDesktop();
    struct Restart {
        TDesktopUndo &undo;
        ~Restart() { undo.Reset(); }
    } restart{Undo()};
    try {
        DesktopXml::LoadDesktopXmlFile(*desktop_, name, DesktopXml::DesktopRoot);
    } catch (...) {
        // What did load is on screen and in no file.
        if (desktop_->Count() > 0)
            Document().SetModified(true);
        throw;
    }
}

void TformGlimmerax::FileSaveXml()
{
    CloseAllDetails();
    const QString name = AskFileName(true, "Save to XML", "XML Files (*.xml)", "xml");
    if (name.isEmpty())
        return;
    TClockHold hold(session_.get());
    DesktopXml::SaveDesktopXml(*desktop_, name, DesktopXml::DesktopRoot);
}

// ---- Keys ----

void TformGlimmerax::KeyMessage(int32_t virtualKey, int32_t keyData)
{
    if (!shutDown_)
        desktop_->DispatchKey(virtualKey, keyData);
}

void TformGlimmerax::UpdateScrollLockPanel()
{
    panels_[1]->setText(GxKeyToggled(GX_VK_SCROLL) ? "SCROLL" : "");
}

// ---- Tray ----

void TformGlimmerax::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() && GxSettings() &&
        GxSettings()->MinimizeToSystemTray && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] { minimiseToTray(); });
}

void TformGlimmerax::minimiseToTray()
{
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QIcon(GxBitmap("MAINICON")), this);
        tray_->setToolTip("Glimmerax");
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::Trigger)
                restoreFromTray();
        });
    }
    tray_->show();
    hide();
}

void TformGlimmerax::restoreFromTray()
{
    if (tray_)
        tray_->hide();
    showNormal();
    raise();
    activateWindow();
}
