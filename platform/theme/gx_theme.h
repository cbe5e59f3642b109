// The program's look: "Classic" (the desktop's own style and colours, the look
// of a new installation) or "Dark" for dark rooms, where a bright screen would
// blind the operator. The host and the beat detector apply the same choice,
// stored as the value Theme (0 classic, 1 dark) of Glimmerax's settings.
#pragma once

#include <QPalette>

namespace gx::theme {

enum Theme { Classic = 0, Dark = 1 };

// Applies the look to the whole application: every window, open or to come,
// follows. The first call keeps the style and palette to go back to.
void Apply(Theme theme);
Theme Current();

// The stored choice of the settings file (Classic when none or unreadable).
Theme Stored();

// Dark, low glare colours with the contrast of the classic ones.
QPalette DarkPalette();

} // namespace gx::theme
