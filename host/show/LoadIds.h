// The module ids of a desktop while a loader fills it (a LoadingScope is open):
// a fresh id and the "id taken" check of a load then cost a look-up each, not
// a walk over every module, so a load stays linear in its file.
#pragma once

#include <QString>

class TDesktopView;

namespace LoadIds {

// Opened and closed by LoadingScope; scopes on one desktop nest.
void Open(const TDesktopView &desktop);
void Close(const TDesktopView &desktop);

// Whether a module of the desktop has this id.
bool Taken(const TDesktopView &desktop, const QString &id);
// An id no module of the desktop has (NewModuleId's kind of number).
QString Fresh(const TDesktopView &desktop);
// A module with this id was added.
void Add(const TDesktopView &desktop, const QString &id);

} // namespace LoadIds
