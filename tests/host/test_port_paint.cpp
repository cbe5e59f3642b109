// Ports on screen: what each pass shows reaches the window, and the numbers
// the desktop keeps shaped draw exactly what drawing their text draws.
#include "host_fixture.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <iterator>
#include <vector>

#include "desktop/PortFonts.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "desktop/TPortFaces.h"
#include "desktop/TPortFrames.h"
#include "desktop/TTitleFace.h"
#include "desktop/TPortNumbers.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Adds nothing to HostTest. The name groups the tests that need its desktop, settings and Add();
// the plain TEST cases here get by with images and font metrics.
class PortPaintTest : public HostTest {};

// The window as the screen shows it: what was painted and flushed, not a
// fresh rendering of the widgets.
QImage onScreen(QWidget *window)
{
    // grabWindow reads the native window's pixels back from the screen, so a port whose repaint
    // was left out still shows its old colour here. QWidget::grab would render the widget anew and
    // hide that.
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

TEST(PortNumbers, KeptGlyphsDrawAsTheTextDoes)
{
    // Arial 7 stands first and last, so the same keeper meets a font again after two others have
    // been in between.
    struct Case {
        const char *family;
        int points;
        bool bold;
    } cases[] = {{"Arial", 7, false}, {"Sans Serif", 8, true}, {"Serif", 13, false}, {"Arial", 7, false}};
    std::vector<QFont> fonts;
    for (const Case &c : cases) {
        QFont font(c.family);
        font.setPointSize(c.points);
        font.setBold(c.bold);
        fonts.push_back(font);
    }
    // The ports' own, in turn, then an early one again: more fonts than the
    // keeper holds at once.
    for (int digits : {2, 3, 2, 3})
        fonts.push_back(PortFonts::ForDigits(digits).Font);
    // Nine fonts in all: four cases, four from ForDigits, and Arial 7 for the third time.
    // push_back may be given an element of its own vector; the library copes with the storage
    // moving.
    fonts.push_back(fonts.front());
    // One keeper for all: it follows the painter's font from case to case.
    TPortNumbers numbers;
    for (const QFont &font : fonts) {
        // The range crosses from one digit to two at 10 and to three at 100, and runs nine past
        // 511, the largest number the fitting test below allows for.
        for (int n = 0; n <= 520; ++n) {
            // Both images start from the same opaque yellow, so smoothed glyph edges blend with
            // the same colour and the images can be compared exactly.
            QImage kept(60, 30, QImage::Format_RGB32), text(60, 30, QImage::Format_RGB32);
            kept.fill(Qt::yellow);
            text.fill(Qt::yellow);
            int width = 0;
            {
                // The block ends the painter before the image is compared, so everything drawn has
                // reached the pixels by then.
                QPainter p(&kept);
                p.setFont(font);
                width = numbers.Width(p, n);
                // The y passed to Draw is the baseline, as with drawText at a point, so the ascent
                // is added to put the top of the line at y 3.
                numbers.Draw(p, 5, 3 + numbers.Ascent(p), n);
            }
            {
                QPainter p(&text);
                p.setFont(font);
                EXPECT_EQ(width, p.fontMetrics().horizontalAdvance(QString::number(n)))
                    << font.toString().toStdString() << " " << n;
                p.drawText(5, 3 + p.fontMetrics().ascent(), QString::number(n));
            }
            // ASSERT rather than EXPECT: nine fonts times 521 numbers make 4689 comparisons, and
            // the first difference ends the test instead of filling the log.
            ASSERT_EQ(kept, text) << font.toString().toStdString() << ", " << n;
        }
    }
}

TEST(PortNumbers, EveryNumberFitsInsideItsSquareAndReadsLargerThanTheOldSevenPoints)
{
    // The inside of the square, within the one-pixel outline.
    const QRect inside(1, 1, TConnector::Size - 2, TConnector::Size - 2);
    for (int n = 0; n <= 511; ++n) {
        const int digits = n < 10 ? 1 : n < 100 ? 2 : 3;
        const TPortFont &f = PortFonts::ForDigits(digits);
        const QFontMetrics m(f.Font);
        const QString text = QString::number(n);
        // The same whole-pixel centring that the PortFaces test below demands of the real drawing.
        // Both halves are cut down separately: an advance of 13 moves the text left by 6.
        const int left = TConnector::Size / 2 - m.horizontalAdvance(text) / 2;
        // tightBoundingRect is relative to the start of the baseline, so its top is negative for
        // digits. Moving it by the left edge and the baseline gives square coordinates, where
        // contains() accepts ink that touches the edge.
        const QRect ink = m.tightBoundingRect(text).translated(left, f.Baseline);
        ASSERT_TRUE(inside.contains(ink)) << n << ": " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                          << ink.height();
    }
    QFont old("Arial");
    old.setPointSize(7);
    const int oldHeight = QFontMetrics(old).tightBoundingRect("0123456789").height();
    // Two digits must be at least two pixels taller than the old font. Three digits share the same
    // width, so for them it is enough not to be smaller.
    EXPECT_GT(QFontMetrics(PortFonts::ForDigits(2).Font).tightBoundingRect("0123456789").height(), oldHeight + 1);
    EXPECT_GE(QFontMetrics(PortFonts::ForDigits(3).Font).tightBoundingRect("0123456789").height(), oldHeight);
    EXPECT_TRUE(PortFonts::ForDigits(2).Font.bold());
}

TEST_F(PortPaintTest, EveryPassesValueReachesTheScreen)
{
    settings->VisualiseDataFlow = true;
    settings->VisualiseUsingAllPossibleShades = false;
    settings->DisplayValues = 512;
    settings->IntervalGraphics = 1;
    TModule *src = Add("test_src3.dll", "src,TTF", 10, 10);
    TModule *sink = Add("test_sink.dll", "sink", 10, 140);
    ASSERT_TRUE(desktop->Wiring().ConnectLoaded(src, 1, sink, 1));
    desktop->resize(400, 300);
    desktop->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.get()));

    // Zero gives the idle colour and 5119 the active one. Alternating them makes each pass change
    // the colour, and the second pair shows that a port can light up again after going idle.
    const char *sent[] = {"5119", "0", "5119", "0"};
    for (const char *value : sent) {
        src->Ops().open(src->Record(), (std::string("src,TTF,") + value).c_str());
        desktop->Pass();
        const bool on = std::string(value) != "0";
        for (const TConnector *port : {static_cast<TConnector *>(src->Output(1)), static_cast<TConnector *>(sink->Input(1))}) {
            // Inside the square, above the number.
            const QPoint at = port->Module()->mapTo(desktop.get(), port->pos() + QPoint(TConnector::Size / 2, 1));
            const QColor want = on ? port->ActiveColor : port->IdleColor;
            // Painting and flushing happen in the event loop some time after Pass() returns, so
            // the pixel is polled for up to five seconds. Each poll grabs the window again, and so
            // does the failure message.
            EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(desktop.get()).pixelColor(at) == want; }, 5000))
                << (port->IsInput() ? "input" : "output") << " after " << value << ": "
                << onScreen(desktop.get()).pixelColor(at).name().toStdString();
        }
    }
}

TEST(PortFaces, AKeptFaceIsTheFacePaintedDirectly)
{
    // A number of -1 leaves the face blank. All nine cases differ, some pairs in the outline
    // alone, the fill alone or the number alone, so a face looked up without one of these would
    // come out wrong.
    struct Case {
        bool red;
        QColor fill, pen;
        int number;
    } cases[] = {
        {false, QColor(0, 128, 0), Qt::black, -1}, {false, QColor(0, 255, 0), Qt::black, 511},
        {true, QColor(0, 255, 0), Qt::black, 511}, {false, QColor(0, 255, 0), Qt::black, 51},
        {false, QColor(0, 255, 0), Qt::black, 5},  {false, QColor(128, 128, 0), QColor(128, 128, 0), 511},
        {false, QColor(255, 255, 0), Qt::black, 100}, {false, QColor(255, 255, 0), Qt::black, 511},
        {false, QColor(12, 12, 0), QColor(128, 128, 0), 0},
    };
    TPortFaces faces;
    TPortNumbers numbers;
    // Placed off the origin, so a copied face that ignores the square's position is caught.
    const QRect square(3, 4, TConnector::Size, TConnector::Size);
    // Twice: the first time each face is painted and kept, the second it is
    // copied; the third time at twice the size, as a zoom paints it: never a
    // kept face scaled up.
    for (int round = 0; round < 3; ++round)
        for (const Case &c : cases) {
            const qreal scale = round == 2 ? 2 : 1;
            QImage kept(48, 48, QImage::Format_RGB32), direct(48, 48, QImage::Format_RGB32);
            kept.fill(Qt::white);
            direct.fill(Qt::white);
            {
                QPainter p(&kept);
                p.scale(scale, scale);
                faces.Draw(p, numbers, square, c.red, c.fill, c.pen, c.number);
            }
            {
                QPainter p(&direct);
                p.scale(scale, scale);
                // The outline is what remains of the first fill after the second one, inset by one
                // pixel on each side, has covered the middle.
                p.fillRect(square, c.red ? QColor(Qt::red) : QColor(Qt::black));
                p.fillRect(square.adjusted(1, 1, -1, -1), c.fill);
                if (c.number >= 0) {
                    // The font follows the count of digits: 0 and 5 take the one-digit font, 51
                    // the two-digit one, 100 and 511 the three-digit one.
                    const TPortFont &f = PortFonts::ForDigits(QString::number(c.number).size());
                    p.setFont(f.Font);
                    p.setPen(c.pen);
                    const QString text = QString::number(c.number);
                    p.drawText(square.x() + TConnector::Size / 2 - p.fontMetrics().horizontalAdvance(text) / 2,
                               square.y() + f.Baseline, text);
                }
            }
            ASSERT_EQ(kept, direct) << "round " << round << ", " << c.fill.name().toStdString() << " "
                                    << c.number << (c.red ? " red" : "");
        }
    // 27 draws leave nine kept faces: the second round found them again, and the scaled round
    // added none.
    EXPECT_EQ(faces.Kept(), static_cast<int>(std::size(cases)));
}

TEST_F(PortPaintTest, PassesFasterThanTheScreenRepaintAPanelAtMostOncePerFrame)
{
    settings->VisualiseDataFlow = true;
    settings->DisplayValues = 512;
    settings->IntervalGraphics = 1;
    TModule *src = Add("test_src3.dll", "src,TTF", 10, 10);
    TModule *sink = Add("test_sink.dll", "sink", 10, 140);
    ASSERT_TRUE(desktop->Wiring().ConnectLoaded(src, 1, sink, 1));
    desktop->resize(400, 300);
    desktop->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.get()));
    QTest::qWait(50); // the first paints settle

    // Returning false lets the sink handle the event as usual; the filter merely adds 1 for a
    // paint event and 0 for others.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    sink->installEventFilter(&counter);
    // Passes back to back, every one changing both ports, with the event loop
    // turning between them: far more passes than frames.
    QElapsedTimer elapsed;
    elapsed.start();
    int passes = 0;
    while (elapsed.elapsed() < 150) {
        src->Ops().open(src->Record(), passes % 2 ? "src,TTF,5119" : "src,TTF,0");
        desktop->Pass();
        ++passes;
        QCoreApplication::processEvents();
    }
    const qint64 ms = elapsed.elapsed();
    // A repaint held back for the next frame may still be due when the loop ends, so two frame
    // times pass before counting stops.
    QTest::qWait(2 * desktop->PortFrames().FrameMs()); // the last frame
    sink->removeEventFilter(&counter);
    // With few passes the upper limit below would hold even if each pass repainted, so a run that
    // slow proves nothing.
    ASSERT_GT(passes, 20);
    EXPECT_GE(counter.paints, 1);
    // One paint per whole frame, plus three for the cut-off remainder and the paints at either
    // end. If a frame took 16 ms, 150 ms would allow 9 + 3 = 12.
    EXPECT_LE(counter.paints, ms / desktop->PortFrames().FrameMs() + 3) << passes << " passes in " << ms << " ms";
    // The last pass's value is what the panel shows.
    EXPECT_EQ(sink->Input(1)->FillColor(), (passes - 1) % 2 ? sink->Input(1)->ActiveColor : sink->Input(1)->IdleColor);
}

TEST(TitleFace, AKeptTitleIsTheTitleDrawnAsTextAndFollowsEveryChange)
{
    QFont bold("Sans Serif");
    bold.setPointSize(8);
    bold.setBold(true);
    QFont plain("Serif");
    plain.setPointSize(9);
    // From row to row these change: nothing, the title, the pen, pen and background together, the
    // font, the size. As one face serves all rows, a change it missed would leave the previous
    // title on the image.
    struct Case {
        QString title;
        QFont font;
        QColor pen, background;
        QSize size;
    } cases[] = {
        {"Level", bold, Qt::black, QColor(239, 239, 239), {80, 14}},
        {"Level", bold, Qt::black, QColor(239, 239, 239), {80, 14}}, // copied
        {"Level 2", bold, Qt::black, QColor(239, 239, 239), {80, 14}},
        {"Level 2", bold, Qt::gray, QColor(239, 239, 239), {80, 14}},
        {"Level 2", bold, QColor(220, 220, 220), QColor(40, 40, 40), {80, 14}},
        {"Level 2", plain, QColor(220, 220, 220), QColor(40, 40, 40), {80, 14}},
        {"Level 2", plain, QColor(220, 220, 220), QColor(40, 40, 40), {96, 16}},
    };
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextForceLeftToRight;
    TTitleFace face;
    for (const Case &c : cases) {
        // The largest case ends at x 97 and y 21, so it still lies inside the 100 by 24 image and
        // nothing is cut off unnoticed.
        const QRect rect(QPoint(1, 5), c.size);
        QImage kept(100, 24, QImage::Format_RGB32), text(100, 24, QImage::Format_RGB32);
        // The image has the colour that Draw is told lies behind the title, so a background
        // painted along with the text cannot be told from the fill.
        kept.fill(c.background);
        text.fill(c.background);
        {
            QPainter p(&kept);
            face.Draw(p, rect, flags, c.font, c.pen, c.background, c.title);
        }
        {
            QPainter p(&text);
            p.setFont(c.font);
            p.setPen(c.pen);
            p.drawText(rect, flags, c.title);
        }
        ASSERT_EQ(kept, text) << c.title.toStdString() << " " << c.pen.name().toStdString() << " on "
                              << c.background.name().toStdString() << ", " << c.size.width();
    }
}
