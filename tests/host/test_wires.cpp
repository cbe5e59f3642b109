// Wires on the desktop: where they meet their ports, that they show there, and
// hovering one.
#include "host_fixture.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "desktop/TConnector.h"
#include "desktop/WireShape.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TWirePainter.h"

namespace {

// Fixture and tests that check wires through three views of the same geometry: the end points the
// wire painter reports, the curve built from them, and the pixels of a grabbed canvas. A wire is
// set up between two modules, or dragged from one port, and the expected places are then computed
// from the ports and panels. Hovering is tested by sending mouse moves to the canvas and reading
// back the highlighted output and the outlines of both ports. A drag has to be begun, moved,
// grabbed and ended in that order, since the dragged curve shows only in between.
class WiresTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        desktop->resize(1000, 700);
        desktop->show();
    }
    // Wires output 1 of a module at `from` to input 1 of a module at `to`.
    TOutput *wire(const QPoint &from, const QPoint &to)
    {
        // AddModule takes the top before the left, so y goes first: a module at {40, 300} is added
        // with (300, 40).
        src = desktop->AddModule(from.y(), from.x(), true, desktop->NewModuleId(), "test_1x1.dll");
        dst = desktop->AddModule(to.y(), to.x(), true, desktop->NewModuleId(), "test_1x1.dll");
        src->Output(1)->Connect(dst, 1);
        return src->Output(1);
    }
    void hover(const QPointF &at)
    {
        const QPoint p = at.toPoint();
        QWidget *canvas = desktop->Canvas();
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
    }
    // The pair made last: each call of wire() overwrites both.
    TModule *src = nullptr;
    TModule *dst = nullptr;
};

// Whether the wire's colour is painted at `at` or up to three pixels beside it (the
// curve may lean a little there). Wires are smooth: where one leans, its middle
// pixel is at least three quarters its colour, the rest the desktop's.
bool paintedNear(const QImage &shot, const QPointF &at, const QColor &colour)
{
    // Seven pixels in one row are tried. The three channel differences are summed and must stay
    // below 90: for grey 128, a pixel of 157 in each channel matches (87), one of 158 does not
    // (90).
    for (int dx = -3; dx <= 3; ++dx) {
        const QColor c = shot.pixelColor(at.toPoint() + QPoint(dx, 0));
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue()) < 90)
            return true;
    }
    return false;
}

TEST_F(WiresTest, AWireLeavesBelowItsOutputAndEntersAboveItsInputVisibly)
{
    struct Case {
        const char *name;
        QPoint from, to; // module placements (left, top)
    } cases[] = {
        {"input below", {40, 40}, {40, 300}},
        {"input below and right", {40, 40}, {400, 250}},
        {"input above and right", {60, 400}, {500, 60}},
        {"input left of output", {500, 100}, {40, 260}},
        {"input left and above", {500, 400}, {100, 80}},
    };
    const QColor wireColour(128, 128, 128);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on an empty desktop, so no wire of an earlier case can be hit or
        // painted.
        desktop->Clear();
        TOutput *out = wire(c.from, c.to);
        TInput *in = dst->Input(1);
        QPointF from, to;
        ASSERT_TRUE(desktop->Wires().WireEnds(out, from, to));
        // On the panel's border, in line with the port, on its outer side.
        const QRect outRect = out->Rect().translated(src->pos());
        // A port's rectangle is relative to its module; adding the module's position gives canvas
        // coordinates, as the wire ends have.
        const QRect inRect = in->Rect().translated(dst->pos());
        // QRect's bottom() is the last row inside, so the wire starts one row lower: a panel at y
        // 40 that is 50 high has bottom 89 and its wire starts at 90.
        EXPECT_EQ(from, QPointF(outRect.center().x(), src->geometry().bottom() + 1));
        EXPECT_GT(from.y(), outRect.bottom());
        EXPECT_EQ(to, QPointF(inRect.center().x(), dst->y()));
        EXPECT_LT(to.y(), inRect.top());
        // The curve runs between them and is painted where it meets the panels.
        const QPainterPath curve = WireShape::Curve(from, to);
        EXPECT_EQ(curve.pointAtPercent(0), from);
        EXPECT_EQ(curve.pointAtPercent(1), to);
        const QImage shot = desktop->Canvas()->grab().toImage();
        EXPECT_TRUE(paintedNear(shot, from + QPointF(0, 3), wireColour)) << "leaving the output";
        EXPECT_TRUE(paintedNear(shot, to - QPointF(0, 3), wireColour)) << "arrowhead";
        // The pixels 17 to 23 to the right must not match, which shows that the two checks above
        // found the wire and not a background of similar colour.
        EXPECT_FALSE(paintedNear(shot, to - QPointF(0, 3) + QPointF(20, 0), wireColour)) << "beside it";
        // A wire is identified by the output it leaves from.
        EXPECT_EQ(desktop->Wires().WireAt(curve.pointAtPercent(0.5).toPoint()), out);
    }
}

TEST_F(WiresTest, HoveringAWireHighlightsItAndBothPortsAndTheEmptyDesktopNothing)
{
    TOutput *out = wire({40, 40}, {400, 300});
    TInput *in = dst->Input(1);
    QPointF from, to;
    ASSERT_TRUE(desktop->Wires().WireEnds(out, from, to));
    const QPointF onWire = WireShape::Curve(from, to).pointAtPercent(0.5);
    const QPointF beside = onWire + QPointF(0, 30);
    struct Case {
        const char *name;
        QPointF at;
        bool highlightedLines;
        bool lit;
    } cases[] = {
        {"on the wire", onWire, true, true},
        {"a few pixels off", onWire + QPointF(2, 2), true, true},
        {"beside it", beside, true, false},
        {"far away", {900, 650}, true, false},
        {"highlighted lines off", onWire, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings->PaintHighlightedLines = c.highlightedLines;
        hover({950, 20}); // start from nothing
        hover(c.at);
        EXPECT_EQ(desktop->Mouse().HighlightedOutput(), c.lit ? out : nullptr);
        EXPECT_EQ(out->OutlineRed(), c.lit);
        EXPECT_EQ(in->OutlineRed(), c.lit);
    }
    // Leaving the wire ends the highlight.
    settings->PaintHighlightedLines = true;
    // The last case left the mouse on the wire with highlighting off. This move lights the wire,
    // and the next goes straight off it, without the stop at an empty place that the cases make.
    hover(onWire);
    hover(beside);
    EXPECT_EQ(desktop->Mouse().HighlightedOutput(), nullptr);
    EXPECT_FALSE(out->OutlineRed());
    EXPECT_FALSE(in->OutlineRed());
}

TEST_F(WiresTest, TheWireBeingDraggedIsTheCurveFromThePortsOuterSide)
{
    src = desktop->AddModule(40, 40, true, desktop->NewModuleId(), "test_1x1.dll");
    dst = desktop->AddModule(40, 500, true, desktop->NewModuleId(), "test_1x1.dll");
    const QColor red(255, 0, 0);
    struct Case {
        const char *name;
        TConnector *port;
        QPoint cursor;
    } cases[] = {
        {"from an output", src->Output(1), {300, 420}},
        {"from an input", dst->Input(1), {200, 380}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF end = c.port->Module()->pos() + c.port->WireEnd();
        // A curve runs from output to input, so the cursor stands in for the missing end: its
        // start when dragging from an input, its finish when dragging from an output.
        const QPointF from = c.port->IsInput() ? QPointF(c.cursor) : end;
        const QPointF to = c.port->IsInput() ? end : QPointF(c.cursor);
        desktop->Mouse().BeginWireDrag(c.port);
        desktop->Mouse().MoveWireDrag(c.cursor);
        QImage shot = desktop->Canvas()->grab().toImage();
        const QPainterPath curve = WireShape::Curve(from, to);
        // Dashed: a 7 x 7 square always holds a dash.
        auto redAround = [&](const QPointF &at) {
            // Seven rows of seven pixels each, centred on the point.
            for (int dy = -3; dy <= 3; ++dy)
                if (paintedNear(shot, at + QPointF(0, dy), red))
                    return true;
            return false;
        };
        // y grows downwards: three pixels above an input's end or below an output's end is outside
        // the panel.
        const QPointF outside = end + QPointF(0, c.port->IsInput() ? -3 : 3);
        EXPECT_TRUE(redAround(outside)) << "at the port's outer side";
        EXPECT_TRUE(redAround(curve.pointAtPercent(0.25)));
        EXPECT_TRUE(redAround(curve.pointAtPercent(0.75)));
        desktop->Mouse().EndWireDrag(c.port, QPoint(950, 650)); // dropped on nothing
        shot = desktop->Canvas()->grab().toImage();
        EXPECT_FALSE(redAround(curve.pointAtPercent(0.25))) << "gone after the drop";
    }
}

} // namespace
