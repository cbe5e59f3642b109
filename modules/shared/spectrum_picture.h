// The picture of a spectrum graph as numbers: the height of every column and
// the row of every marker line. The modules that draw a spectrum work it out on
// each block and repaint only when it differs from the last one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "gx_common.h"

class QPainter;
class QWidget;

namespace gx {

struct SpectrumPicture {
    static constexpr int MaxWidth = 712;
    static constexpr int MaxMarkers = 3;

    int width = 0;
    int height = 0;
    std::array<int16_t, MaxWidth> columns{}; // rows of green from the bottom
    std::array<int16_t, MaxMarkers> markerRows{}; // row of each marker line, -1 = none
    int markerEnd = 0;                         // marker lines run over columns 0..markerEnd-1
    bool drawn = false;                        // something has been worked out since it was reset

    SpectrumPicture(int w, int h) : width(w), height(h) { markerRows.fill(-1); }
};

// How a spectrum maps onto the columns: positions per column, the position
// column 0 starts after (0-based), and the divisor from values to rows.
struct SpectrumScale {
    int perColumn;
    int offset;
    int divisor;
};

// Works out the picture of spectrum and markers (0 = no line); answers whether
// anything differs from what the picture held (a first drawing always does).
inline bool DrawSpectrum(SpectrumPicture &picture, const TValueBlock &spectrum, const SpectrumScale &scale,
                         const uint16_t *markers, int markerCount)
{
    bool changed = !picture.drawn;
    picture.drawn = true;
    for (int x = 0; x < picture.width; ++x) {
        const int first = x * scale.perColumn + 1 + scale.offset;
        const int last = first + scale.perColumn - 1;
        int rows = 0;
        if (last <= GX_BLOCK_SIZE) {
            const uint32_t v = AverageRange(&spectrum, first, last);
            rows = std::min<int>(static_cast<int>(v / static_cast<uint32_t>(scale.divisor)), picture.height);
        }
        if (picture.columns[x] != rows) {
            picture.columns[x] = static_cast<int16_t>(rows);
            changed = true;
        }
    }
    for (int k = 0; k < SpectrumPicture::MaxMarkers; ++k) {
        int row = -1;
        if (k < markerCount && markers[k] != 0) {
            row = picture.height - markers[k] / scale.divisor;
            if (row < 0 || row >= picture.height)
                row = -1; // beyond the graph: nothing to see
        }
        if (picture.markerRows[k] != row) {
            picture.markerRows[k] = static_cast<int16_t>(row);
            changed = true;
        }
    }
    const int end = std::min(GX_BLOCK_SIZE / scale.perColumn, picture.width);
    if (picture.markerEnd != end) {
        picture.markerEnd = end;
        changed = true;
    }
    return changed;
}

// Paints the picture into box: button face, green columns, marker lines in red,
// blue and yellow (spectrum_paint.cpp, in gx_module_view).
void PaintSpectrum(QPainter &p, const QWidget &box, const SpectrumPicture &picture);

} // namespace gx
