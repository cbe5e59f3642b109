// ScreenStick's own pictures, drawn in code.
#pragma once

#include <QIcon>
#include <QImage>

// "stick": 128 x 128, a white field with a grey grid every 16 pixels and black
// axes through the centre. Made once.
const QImage &StickBitmap();

enum class PadButton { Centre, Up, Right, Down, Left };
// The face of one of the pad's buttons: an outlined arrow, or a dot for the centre.
QIcon PadButtonIcon(PadButton which);
