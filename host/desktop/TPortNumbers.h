// TPortNumbers: the numbers ports show, shaped once. Shaping a number's text
// costs more than painting it, and ports show the same few hundred numbers
// again and again; the glyphs, widths and ascent are kept for a few fonts at
// one resolution each, and shaped anew for a font not kept.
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

    // One set of shapes per font in use (ports use two), so that painting ports
    // of both in turn shapes nothing again.
    struct Kept {
        QFont font;
        int dpi = 0;
        int ascent = 0;
        std::vector<Shaped> numbers;
    };
    static constexpr int kFonts = 4;
    Kept kept_[kFonts];
    int current_ = 0;
    int replaceNext_ = 0;
    // The current set's, for the drawing.
    int ascent_ = 0;
};
