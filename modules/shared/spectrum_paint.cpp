// Painting a spectrum picture: button face, green columns, marker lines in
// red, blue and yellow.
#include <QPainter>

#include "paint_box.h"
#include "spectrum_picture.h"

namespace gx {

// Coordinates start at the top left of the widget, and later fills cover earlier ones, so marker
// lines stay visible across the green columns.
void PaintSpectrum(QPainter &p, const QWidget &box, const SpectrumPicture &picture)
{
    static const QColor markerColours[SpectrumPicture::MaxMarkers] = {QColor(255, 0, 0), QColor(0, 0, 255),
                                                                      QColor(255, 255, 0)};
    // The background is filled even for a picture with nothing worked out yet, which then shows as
    // an empty face.
    p.fillRect(0, 0, picture.width, picture.height, ButtonFace(&box));
    if (!picture.drawn)
        return;
    const QColor green = GreenColour();
    for (int x = 0; x < picture.width; ++x) {
        const int rows = picture.columns[static_cast<std::size_t>(x)];
        // Rows count from the bottom while y grows downwards: 30 rows in a picture 100 high start
        // at y 70.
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
