// The View menu's choice of look: "Classic" or "Dark" (stored as Theme).
#pragma once

class QMenu;

// Adds the "Look" submenu to `view` and applies the stored look.
void AddThemeMenu(QMenu *view);
