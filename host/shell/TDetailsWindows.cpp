/*
 * Picks the details window that shows a module and keeps the list of open windows. A window leaves
 * the list when it closes itself or when it is closed from here. Edits made in a window mark the
 * document as modified and go on to the undo.
 */
#include "TDetailsWindows.h"

#include <algorithm>

#include "TToolWindowPlaces.h"
#include "TformDetails.h"
#include "TformGlimmerax.h"
#include "desktop/TModule.h"
#include "show/TDesktopDocument.h"
#include "show/TDesktopUndo.h"

void TDetailsWindows::Open(TModule *module)
{
    TformDetails *window = nullptr;
    for (TformDetails *d : windows_)
        if (d->Module() == module)
            window = d;
    if (!window)
        for (TformDetails *d : windows_)
            if (!d->Pinned()) {
                window = d;
                break;
            }
    if (!window) {
        window = new TformDetails(&w_);
        QObject::connect(window, &TformDetails::SettingsEdited, &w_, [this](TModule *m, const QString &before) {
            // An edit that arrives once the main window is shut down must not reach the session.
            if (w_.shutDown_)
                return;
            w_.Session().Document().SetModified(true);
            w_.Session().Undo().SettingsEdited(m, before);
        });
        QObject::connect(window, &TformDetails::Closed, &w_, [this](TformDetails *d) {
            // The window is still emitting this signal, so it leaves the list at once but is freed
            // only later, from the event loop.
            std::erase(windows_, d);
            d->deleteLater();
            d->Release();
        });
        windows_.push_back(window);
        const int n = static_cast<int>(windows_.size());
        w_.toolPlaces_->Manage(window, QString("Details%1").arg(n), 1 + n);
    }
    window->ShowModule(module);
    if (module->Kind() != mkDlop) {
        window->show();
        window->raise();
    }
}

void TDetailsWindows::CloseAll()
{
    while (!windows_.empty()) {
        TformDetails *d = windows_.back();
        // Taken off the list before the delete, so code run by the destructor finds no dangling
        // pointer there.
        windows_.pop_back();
        delete d;
    }
}

void TDetailsWindows::Close(TModule *module)
{
    for (auto it = windows_.begin(); it != windows_.end(); ++it)
        if ((*it)->Module() == module) {
            TformDetails *d = *it;
            windows_.erase(it);
            delete d;
            // The erase has made the iterator invalid, so the loop must end here.
            break;
        }
}

void TDetailsWindows::Refresh(TModule *module)
{
    for (TformDetails *d : windows_)
        if (d->Module() == module)
            d->Refresh();
}
