// The beat detector beside Glimmerax. One per user: a second one started beside
// the first (by hand, while the host's is running) would send every beat twice,
// so it hands over to the first instead (asks it to come to the front) and ends.
// It can ask the host not to start it, and it opens beside the host's window.
#pragma once

namespace beatscan {

// The message the running window takes as "come to the front".
inline constexpr const char *kShowMessage = "BEATSCAN_SHOW";

// Whether a beat detector window of this user is running; if so, it has been
// asked to come to the front.
bool HandOverToRunningInstance();

} // namespace beatscan

namespace beatscan {

// The message the host window takes as "do not start the beat detector with
// Glimmerax" (its Launch setting off).
inline constexpr const char *kNotWithHostMessage = "GLIMMERAX_NO_BEATSCAN";

} // namespace beatscan

// Turns off starting the beat detector with Glimmerax: a running host takes
// it at once (and keeps it in its settings); without one, the setting is
// written here.
void StopStartingWithHost();

#include <QPoint>
#include <QRect>
#include <QSize>

namespace beatscan {

// Where the window opens: not over Glimmerax's main window (where its settings
// say it was, else where a first start puts it, in the middle of the screen):
// below, above, right or left of it, else in the screen's bottom right corner.
QPoint PlaceBesideHost(const QSize &size, const QRect &screen);
QPoint PlaceBeside(const QSize &size, const QRect &screen, const QRect &host);

} // namespace beatscan
