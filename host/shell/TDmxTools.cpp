/*
 * Shows the two DMX windows, looking each up among the main window's direct children by object
 * name, so a second call raises the open window instead of making another.
 */
#include "TDmxTools.h"

#include "TformDmxMonitor.h"
#include "TformDmxPatch.h"

namespace {
void Raise(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void ShowDmxPatch(QWidget *window, TDesktopView &desktop)
{
    auto *patch = window->findChild<TformDmxPatch *>("formDmxPatch", Qt::FindDirectChildrenOnly);
    // A window that is already open is refreshed before it is raised.
    if (!patch)
        patch = new TformDmxPatch(window, desktop);
    else
        patch->Refresh();
    Raise(patch);
}

void ShowDmxMonitor(QWidget *window)
{
    auto *monitor = window->findChild<TformDmxMonitor *>("formDmxMonitor", Qt::FindDirectChildrenOnly);
    if (!monitor)
        monitor = new TformDmxMonitor(window);
    Raise(monitor);
}
