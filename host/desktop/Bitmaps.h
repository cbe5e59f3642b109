// The host's small pictures ("settings", "usedforsceneup", "usedforscenedown",
// "pinup", "pindown"), drawn in code so they stay crisp and need no files.
#pragma once

#include <QPixmap>

QPixmap GxBitmap(const char *name);
