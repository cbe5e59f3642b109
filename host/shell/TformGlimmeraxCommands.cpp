// The main window's own part of its commands: keys, hints, the tray.
// The menus' commands are in the command groups (TFileCommands, TEditCommands,
// TViewCommands, TToolCommands).
#include <QEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "TGlimmeraxSettings.h"
#include "TformGlimmerax.h"
#include "desktop/Bitmaps.h"
#include "desktop/TDesktopZoom.h"
#include "gx_platform.h"

// Answers whether hints show, hands keys to the desktop and moves the window to the system tray
// and back. Minimising arrives in changeEvent, which leads to minimiseToTray; a click on the icon
// leads to restoreFromTray. Both work on one icon, tray_, made at first use.
bool TformGlimmerax::TooltipsOn() const
{
    return GxSettings() && GxSettings()->ShowTooltips && !session_->Locked();
}

// ---- Keys ----

void TformGlimmerax::KeyMessage(int32_t virtualKey, int32_t keyData)
{
    // Keys that arrive after shut-down has begun must not reach the desktop.
    if (!shutDown_)
        desktop_->DispatchKey(virtualKey, keyData);
}

// ---- Tray ----

void TformGlimmerax::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // The zero timer lets Qt finish the state change before the window is hidden.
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
            // Trigger is the plain click; other activations are ignored.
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

// ---- Help ----

