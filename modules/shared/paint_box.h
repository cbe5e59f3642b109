// Drawing helpers for the visual output modules (Qt only): the paint box they
// place on the module's panel or settings panel, and the colours they share.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cstdint>

#include "spectrum_picture.h"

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

// A paint box that fills all of itself on every paint, so nothing behind it
// needs painting first. Mouse presses go on to the module's panel.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget *parent, int left, int top, int width, int height) : QWidget(parent)
    {
        setGeometry(left, top, width, height);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        show();
    }
};

// Paints a spectrum picture: button face, green columns, marker lines in red,
// blue and yellow.
inline void PaintSpectrum(QPainter &p, const QWidget *box, const SpectrumPicture &picture)
{
    static const QColor markerColours[SpectrumPicture::MaxMarkers] = {QColor(255, 0, 0), QColor(0, 0, 255),
                                                                      QColor(255, 255, 0)};
    p.fillRect(0, 0, picture.width, picture.height, ButtonFace(box));
    if (!picture.drawn)
        return;
    const QColor green = GreenColour();
    for (int x = 0; x < picture.width; ++x) {
        const int rows = picture.columns[static_cast<std::size_t>(x)];
        if (rows > 0)
            p.fillRect(x, picture.height - rows, 1, rows, green);
    }
    for (int k = 0; k < SpectrumPicture::MaxMarkers; ++k) {
        const int row = picture.markerRows[static_cast<std::size_t>(k)];
        if (row >= 0 && picture.markerEnd > 0)
            p.fillRect(0, row, picture.markerEnd, 1, markerColours[k]);
    }
}

} // namespace gx
