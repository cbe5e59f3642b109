/*
 * Carries out the show's requests to its window by passing them on to the part of the main window
 * concerned: status panels, details windows, menus or trace. The object keeps no state beyond the
 * window reference, so the window must outlive it. PassStarted() and PassEnded() frame one pass,
 * and both do nothing without a trace window.
 */
#include "TSessionAnswers.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>

#include "TDetailsWindows.h"
#include "TGlimmeraxSettings.h"
#include "TModuleMenus.h"
#include "TformGlimmerax.h"
#include "TformTrace.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopZoom.h"

void TSessionAnswers::ShowError(const QString &text)
{
    w_.StatusPanels().ShowError(text);
}

void TSessionAnswers::CaptionChanged()
{
    w_.updateTitle();
}

void TSessionAnswers::CloseAllDetails()
{
    w_.Details().CloseAll();
}

bool TSessionAnswers::SaveDesktop()
{
    return w_.FileCommands().FileSave();
}

void TSessionAnswers::ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName)
{
    w_.StatusPanels().SetText(2, port);
    w_.StatusPanels().SetText(3, portName);
    w_.StatusPanels().SetText(4, moduleName);
}

void TSessionAnswers::OpenSettings(TModule *module)
{
    w_.Details().Open(module);
}

// Whatever still points at the module has to go before it does: first a context menu open for it,
// then its details window. A menu open for another module stays.
void TSessionAnswers::ModuleDestroying(TModule *module)
{
    if (w_.mainMenus_ && w_.mainMenus_->ContextModule() == module)
        w_.mainMenus_->CloseContextMenu();
    w_.Details().Close(module);
}

// popup() returns at once, so the canvas point is kept for whatever is picked from the menu later.
void TSessionAnswers::DesktopPopup(const QPoint &at)
{
    w_.popupPoint_ = at;
    w_.Menus().Popup->popup(w_.Desktop()->Scroller().GlobalFromCanvas(at));
}

void TSessionAnswers::ModuleContextMenu(TModule *module)
{
    w_.MainMenus().ContextMenu(module);
}

void TSessionAnswers::PassStarted()
{
    TformTrace *trace = w_.Trace();
    if (!trace)
        return;
    trace->PassStart();
    trace->Log("moduleAction(start)");
}

void TSessionAnswers::PassEnded()
{
    TformTrace *trace = w_.Trace();
    if (!trace)
        return;
    trace->Log("moduleAction(end)");
    const double ms = trace->PassEnd();
    // Panel 0 is also where ShowError() writes, so the later text of the two stands.
    w_.StatusPanels().SetText(0,
                              "processing time = " + QString::number(ms, 'g', QLocale::FloatingPointShortest) + " ms");
}

void TSessionAnswers::ZoomChanged(int percent)
{
    if (GxSettings())
        GxSettings()->Zoom = percent;
    const bool actual = percent == TDesktopZoom::ActualSize;
    w_.StatusPanels().ShowZoom(percent);
    // Also in the menu, for when the status bar is off.
    w_.MainMenus()
        .Action("actionActualSize")
        ->setText(actual ? QString("&Actual Size") : QString("&Actual Size (now %1 %)").arg(percent));
}

// A temporary message covers panel 0 for 4 seconds; the permanent panels stay visible.
void TSessionAnswers::TellLocked()
{
    w_.statusBar()->showMessage("Locked (F12 unlocks)", 4000);
}
