/*
 * Draws and measures port numbers from glyph runs that are shaped on first use. For 0 to 1023, a
 * call has follow() make the set for the painter's font and resolution current, then reads that
 * set's entry, so the font must be set on the painter beforehand. Other numbers are laid out as
 * text at each call.
 */
#include "TPortNumbers.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {
// Every scale's numbers lie below this; others are shaped at each paint.
constexpr int kKept = 1024;
} // namespace

void TPortNumbers::follow(QPainter &p)
{
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    // QFont's equality leaves out the resolution its sizes are measured in.
    auto same = [&](const Kept &k) { return k.dpi == dpi && !k.numbers.empty() && p.font() == k.font; };
    if (same(kept_[current_])) {
        ascent_ = kept_[current_].ascent;
        return;
    }
    for (int k = 0; k < kFonts; ++k)
        if (same(kept_[k])) {
            current_ = k;
            ascent_ = kept_[k].ascent;
            return;
        }
    // Sets are replaced in turn, whichever was used last: with four sets filled, a fifth font
    // takes set 0 and a sixth set 1.
    current_ = replaceNext_;
    replaceNext_ = (replaceNext_ + 1) % kFonts;
    Kept &k = kept_[current_];
    k.font = p.font();
    k.dpi = dpi;
    k.ascent = ascent_ = p.fontMetrics().ascent();
    // Clears every entry, so no glyphs of the replaced font can be drawn under the new one.
    k.numbers.assign(kKept, Shaped());
}

const TPortNumbers::Shaped &TPortNumbers::shaped(QPainter &p, int number)
{
    follow(p);
    return shapedNow(p, number);
}

const TPortNumbers::Shaped &TPortNumbers::shapedNow(QPainter &p, int number)
{
    // The index is unchecked: callers keep number within 0 to 1023 and have called follow() for
    // this painter.
    Shaped &s = kept_[current_].numbers[static_cast<size_t>(number)];
    if (s.ready)
        return s;
    // Set before the outcome is known, so a number that fails the single-run test below is not
    // laid out again; its width stays usable.
    s.ready = true;
    const QString text = QString::number(number);
    s.width = p.fontMetrics().horizontalAdvance(text);
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1)
        return s; // a fallback font in between: drawn as text
    s.run = runs.front();
    QList<QPointF> positions = s.run.positions();
    // The layout measures y from the line's top; with an ascent of 12, a glyph at y 12 moves to 0,
    // the baseline.
    for (QPointF &at : positions)
        at.ry() -= line.ascent();
    s.run.setPositions(positions);
    s.single = true;
    return s;
}

int TPortNumbers::Width(QPainter &p, int number)
{
    if (number < 0 || number >= kKept)
        return p.fontMetrics().horizontalAdvance(QString::number(number));
    return shaped(p, number).width;
}

int TPortNumbers::Ascent(QPainter &p)
{
    follow(p);
    return ascent_;
}

void TPortNumbers::Draw(QPainter &p, int x, int baselineY, int number)
{
    if (number >= 0 && number < kKept) {
        const Shaped &s = shaped(p, number);
        if (s.single) {
            p.drawGlyphRun(QPointF(x, baselineY), s.run);
            return;
        }
    }
    p.drawText(x, baselineY, QString::number(number));
}

void TPortNumbers::DrawCentred(QPainter &p, int centreX, int top, int number)
{
    follow(p);
    const int baseline = top + ascent_;
    if (number >= 0 && number < kKept) {
        const Shaped &s = shapedNow(p, number);
        const int x = centreX - s.width / 2;
        if (s.single)
            p.drawGlyphRun(QPointF(x, baseline), s.run);
        else
            p.drawText(x, baseline, QString::number(number));
        return;
    }
    const QString text = QString::number(number);
    p.drawText(centreX - p.fontMetrics().horizontalAdvance(text) / 2, baseline, text);
}
