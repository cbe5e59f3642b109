#include "PortFonts.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

#include "TConnector.h"

namespace {

TPortFont fit(int digits)
{
    // The inside of the square, less one pixel each side so digits never touch
    // the outline.
    const int room = TConnector::Size - 2 - 2;
    TPortFont chosen;
    for (int pixels = 14; pixels >= 6; --pixels) {
        QFont f;
        f.setFamilies({"DejaVu Sans Condensed", "Liberation Sans Narrow", "Nimbus Sans Narrow", "Arial"});
        f.setBold(true);
        f.setPixelSize(pixels);
        f.setHintingPreference(QFont::PreferFullHinting);
        const QFontMetrics m(f);
        int widest = 0;
        for (char c = '0'; c <= '9'; ++c)
            widest = std::max(widest, m.horizontalAdvance(QChar(c)));
        const QRect ink = m.tightBoundingRect("0123456789");
        chosen.Font = f;
        // Digits stand on the baseline: their ink is above it.
        chosen.Baseline = (TConnector::Size + ink.height()) / 2;
        if (widest * digits <= room + 1 && ink.height() <= room)
            break;
    }
    return chosen;
}

} // namespace

namespace PortFonts {

const TPortFont &ForDigits(int digits)
{
    static const TPortFont fonts[] = {fit(2), fit(3)};
    return fonts[digits >= 3 ? 1 : 0];
}

} // namespace PortFonts
