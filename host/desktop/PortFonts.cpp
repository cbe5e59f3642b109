#include "PortFonts.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

#include "TConnector.h"

namespace {

// The inside of the square, within its one-pixel outline.
constexpr int kInside = TConnector::Size - 2;

struct Fit {
    TPortFont font;
    int inkHeight = 0;
};

// The largest bold size of `family` whose numbers of `digits` digits fit inside.
Fit fitFamily(const char *family, int digits)
{
    Fit chosen;
    for (int pixels = 14; pixels >= 6; --pixels) {
        QFont f(family);
        f.setBold(true);
        f.setPixelSize(pixels);
        f.setHintingPreference(QFont::PreferFullHinting);
        const QFontMetrics m(f);
        // The ink of the widest number of that many digits (digits share one
        // advance; their side bearings differ).
        int widest = 0;
        for (char c = '0'; c <= '9'; ++c)
            widest = std::max(widest, m.tightBoundingRect(QString(digits, QChar(c))).width());
        const QRect ink = m.tightBoundingRect("0123456789");
        chosen.font.Font = f;
        // Digits stand on the baseline: their ink is above it.
        chosen.font.Baseline = (TConnector::Size + ink.height()) / 2;
        chosen.inkHeight = ink.height();
        if (widest <= kInside && ink.height() <= kInside - 2)
            break;
    }
    return chosen;
}

// One face for all numbers: of the condensed faces the Debian packages
// fonts-urw-base35 and fonts-dejavu-extra bring, the one whose three digits
// fit tallest (the first on a tie).
const char *family()
{
    const char *chosen = "Sans Serif";
    int tallest = 0;
    for (const char *candidate : {"Nimbus Sans Narrow", "DejaVu Sans Condensed"}) {
        const Fit f = fitFamily(candidate, 3);
        if (QFontInfo(f.font.Font).family().startsWith(candidate) && f.inkHeight > tallest) {
            chosen = candidate;
            tallest = f.inkHeight;
        }
    }
    return chosen;
}

} // namespace

namespace PortFonts {

const TPortFont &ForDigits(int digits)
{
    static const char *face = family();
    static const TPortFont fonts[] = {fitFamily(face, 2).font, fitFamily(face, 3).font};
    return fonts[digits >= 3 ? 1 : 0];
}

} // namespace PortFonts
