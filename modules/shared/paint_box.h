// Colours the visual output modules paint with (Qt only).
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <cstdint>

namespace gx {

inline QColor GreenColour() { return QColor(0, 128, 0); }

// A stored 0x00BBGGRR colour.
inline QColor QColourOf(uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline QColor ButtonFace(const QWidget *w)
{
    return w->palette().color(QPalette::Button);
}

} // namespace gx
