// Ports on screen: what each pass shows reaches the window, and the numbers
// the desktop keeps shaped draw exactly what drawing their text draws.
#include "host_fixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <vector>

#include "desktop/PortFonts.h"
#include "desktop/TConnector.h"
#include "desktop/TPortNumbers.h"

namespace {

class PortPaintTest : public HostTest {};

// The window as the screen shows it: what was painted and flushed, not a
// fresh rendering of the widgets.
QImage onScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

TEST(PortNumbers, KeptGlyphsDrawAsTheTextDoes)
{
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
    fonts.push_back(fonts.front());
    // One keeper for all: it follows the painter's font from case to case.
    TPortNumbers numbers;
    for (const QFont &font : fonts) {
        for (int n = 0; n <= 520; ++n) {
            QImage kept(60, 30, QImage::Format_RGB32), text(60, 30, QImage::Format_RGB32);
            kept.fill(Qt::yellow);
            text.fill(Qt::yellow);
            int width = 0;
            {
                QPainter p(&kept);
                p.setFont(font);
                width = numbers.Width(p, n);
                numbers.Draw(p, 5, 3 + numbers.Ascent(p), n);
            }
            {
                QPainter p(&text);
                p.setFont(font);
                EXPECT_EQ(width, p.fontMetrics().horizontalAdvance(QString::number(n)))
                    << font.toString().toStdString() << " " << n;
                p.drawText(5, 3 + p.fontMetrics().ascent(), QString::number(n));
            }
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
        const int left = TConnector::Size / 2 - m.horizontalAdvance(text) / 2;
        const QRect ink = m.tightBoundingRect(text).translated(left, f.Baseline);
        ASSERT_TRUE(inside.contains(ink)) << n << ": " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                          << ink.height();
    }
    QFont old("Arial");
    old.setPointSize(7);
    const int oldHeight = QFontMetrics(old).tightBoundingRect("0123456789").height();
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
    ASSERT_TRUE(desktop->ConnectLoaded(src, 1, sink, 1));
    desktop->resize(400, 300);
    desktop->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.get()));

    const char *sent[] = {"5119", "0", "5119", "0"};
    for (const char *value : sent) {
        src->Ops().open(src->Record(), (std::string("src,TTF,") + value).c_str());
        desktop->Pass();
        const bool on = std::string(value) != "0";
        for (const TConnector *port : {static_cast<TConnector *>(src->Output(1)), static_cast<TConnector *>(sink->Input(1))}) {
            // Inside the square, above the number.
            const QPoint at = port->Module()->mapTo(desktop.get(), port->pos() + QPoint(TConnector::Size / 2, 1));
            const QColor want = on ? port->ActiveColor : port->IdleColor;
            EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(desktop.get()).pixelColor(at) == want; }, 5000))
                << (port->IsInput() ? "input" : "output") << " after " << value << ": "
                << onScreen(desktop.get()).pixelColor(at).name().toStdString();
        }
    }
}
