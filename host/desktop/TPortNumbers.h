// TPortNumbers: the numbers ports show, shaped once. Shaping a number's text
// costs more than painting it, and ports show the same few hundred numbers
// again and again; the glyphs, widths and ascent are kept for one font at one
// resolution and shaped anew when the painter's font differs.
#pragma once

#include <QFont>
#include <QGlyphRun>

#include <vector>

class QPainter;

class TPortNumbers {
public:
    // Draws `number` with its left end at x on the baseline y, in the painter's
    // font and pen, pixel for pixel as QPainter::drawText draws its text.
    void Draw(QPainter &p, int x, int baselineY, int number);
    // The number's advance and the font's ascent, as the painter's font
    // metrics give them.
    int Width(QPainter &p, int number);
    int Ascent(QPainter &p);
    // A port's number: centred on centreX, its text's top at `top`. The font
    // is checked once, not for the width, the ascent and the drawing each.
    void DrawCentred(QPainter &p, int centreX, int top, int number);

private:
    struct Shaped {
        bool ready = false;
        bool single = false; // one glyph run: drawn from the kept glyphs
        int width = 0;
        QGlyphRun run; // positions relative to the left end of the baseline
    };
    const Shaped &shaped(QPainter &p, int number);
    // The kept shape of a number below kKept, for the font follow() saw last.
    const Shaped &shapedNow(QPainter &p, int number);
    void follow(QPainter &p);

    QFont font_;
    int dpi_ = 0;
    int ascent_ = 0;
    std::vector<Shaped> numbers_;
};
