// The fonts of the numbers on ports: a condensed bold face at the largest size
// whose numbers fit the port's square and can be read at a glance. Numbers of one
// or two digits use the larger size, those of three digits the largest that fits
// three; the sizes are found from the font's own metrics, so a fallback face fits
// as well.
#pragma once

#include <QFont>

struct TPortFont {
    QFont Font;
    // From the square's top to the baseline that centres the digits.
    int Baseline = 0;
};

namespace PortFonts {
// The font for a number of `digits` digits (1 to 3; more take the three-digit one).
const TPortFont &ForDigits(int digits);
} // namespace PortFonts
