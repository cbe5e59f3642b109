// One beat detector per user: a second one started beside the first (by hand,
// while the host's is running) would send every beat twice. It hands over to
// the first instead: asks it to come to the front, and ends.
#pragma once

namespace beatscan {

// The message the running window takes as "come to the front".
inline constexpr const char *kShowMessage = "BEATSCAN_SHOW";

// Whether a beat detector window of this user is running; if so, it has been
// asked to come to the front.
bool HandOverToRunningInstance();

} // namespace beatscan
