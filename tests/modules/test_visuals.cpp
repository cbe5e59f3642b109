// The visual output modules through their exports: what each tells the host,
// and what its panel shows, grabbed offscreen and read pixel by pixel.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "module_harness.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Colours are compared for exact equality, so a pixel blended at an edge does not count as green.
const QColor kGreen(0, 128, 0);

// Qt allows one application object per process, so one that already exists is used as it is.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, so these have to be
    // static and not locals of this call.
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until exit, like the host's
}

// The one widget a module placed on its panel, or null.
QWidget *OnlyChild(QWidget &panel)
{
    // Looks at direct children and gives null for two or more as well as for none, so a module
    // that adds a second widget to its panel fails the null checks in the tests.
    const auto children = panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.size() == 1 ? children.front() : nullptr;
}

QImage Picture(QWidget *w)
{
    // grab renders the widget even if its window was never shown. RGB32 has no transparency, so
    // each pixel reads back as opaque and compares equal to a plain QColor(r, g, b).
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of colour in column x, and the topmost row that has it (-1: none).
struct ColumnRun {
    // Counts matching pixels whether or not they touch. Together with top the count can still
    // prove a solid bar: 63 pixels from row 1 in a picture of 64 rows leave no room for a gap.
    int count = 0;
    int top = -1;
};
ColumnRun ColourRun(const QImage &image, int x, const QColor &colour)
{
    ColumnRun run;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == colour) {
            ++run.count;
            if (run.top < 0)
                run.top = y;
        }
    }
    return run;
}

// Counts the pixels of one colour across row y; each comparison adds 0 or 1.
int RowCount(const QImage &image, int y, const QColor &colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y) == colour;
    return n;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter sees paint events from this point on, so the widget's earlier repaints have to
    // be handled before it is made.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

// A module's panel, shown offscreen so that repaints really happen.
struct ShownPanel {
    // Qt sends paint events to visible widgets only. Handling the events here gets the panel's
    // first painting out of the way before a test counts.
    ShownPanel()
    {
        panel.resize(600, 180);
        panel.show();
        QApplication::processEvents();
    }
    QWidget panel;
};

// A repaint request is queued, not carried out at once, and handling one event can queue more,
// hence several rounds.
void Settle()
{
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
}

class Visuals : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    ModuleLibrary spectrum_{"out_bars"};
    ModuleLibrary mini_{"out_smallbars"};
    ModuleLibrary lamp_{"out_glowlamp"};
    ModuleLibrary lamps_{"out_glowlamps"};
    ModuleLibrary meter_{"out_gauge"};
    ModuleLibrary display_{"out_readout"};
    ModuleLibrary label_{"out_caption"};
};

// The three colours of a light are neighbours, so light j has inputs 3j - 2, 3j - 1 and 3j, and
// the list has 24 names with a "|" after each.
std::string LampNames()
{
    std::string list;
    for (int k = 1; k <= 8; ++k)
        for (const char *c : {"red", "green", "blue"})
            list += "Light " + std::to_string(k) + " " + c + " value|";
    return list;
}

} // namespace

TEST_F(Visuals, RecordsTellTheHostTheirLayoutAndPorts)
{
    struct Case {
        ModuleLibrary *lib;
        const char *descriptor, *name;
        bool settings;
        int width, minHeight, titleTop, inputs;
        std::string inputNames;
    } cases[] = {
        {&spectrum_, "OSpectrum|Visual", "Spectrum", true, -1, -1, -1, 4,
         "Spectrum|Red marker value|Blue marker value|Yellow marker value"},
        {&mini_, "OMiniSpectrum|Visual", "           Spectrum", false, 133, 99, 8, 2, "Spectrum|Marker value"},
        {&lamp_, "ORGBLight|Visual", "", false, -1, 98, 34, 3, "Red value|Green value|Blue value"},
        {&lamps_, "OMultiRGBLight|Visual", "", false, -1, 98, 34, 24, LampNames()},
        {&meter_, "OMeter|Visual", "Level", false, 48, 168, 144, 1, "Meter value"},
        {&display_, "ODisplay|Visual", "     Display", false, 96, 73, 8, 1, "Value"},
        {&label_, "OLabel", "Label", false, 80, -1, -1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descriptor);
        EXPECT_EQ(c.lib->descriptor(), c.descriptor);
        ModuleInstance m(*c.lib);
        const TModuleRecord *r = m.record;
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings != 0, c.settings);
        EXPECT_EQ(r->Width, c.width);
        EXPECT_EQ(r->MinHeight, c.minHeight);
        EXPECT_EQ(r->TitleTop, c.titleTop);
        EXPECT_EQ(r->InputsTop, -1);
        EXPECT_EQ(r->OutputsTop, -1);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, 0);
        EXPECT_STREQ(r->InputNames, c.inputNames.c_str());
        EXPECT_STREQ(r->OutputNames, "");
        EXPECT_EQ(r->Services, nullptr);
        // Nothing to store, and nothing ever leaves.
        if (!c.settings) {
            // Spectrum is left out, as the one module here with settings to save.
            EXPECT_EQ(m.save(), "");
        }
        for (int input = 1; input <= c.inputs; ++input) {
            TValueBlock b = Block(5119);
            // Every input is tried with full level. These modules have no output, so the output
            // number is 0 and action has to answer false.
            EXPECT_FALSE(m.action(input, 0, b, Connections(c.inputs, {input})));
        }
    }
}

TEST_F(Visuals, ControlsSitOnTheModulesPanelAndGoWithDestroy)
{
    struct Case {
        ModuleLibrary *lib;
        QRect geometry;
    } cases[] = {
        {&mini_, QRect(2, 32, 128, 64)},   {&lamp_, QRect(13, 34, 56, 56)},
        {&lamps_, QRect(13, 34, 560, 56)}, {&meter_, QRect(16, 32, 16, 103)},
        {&display_, QRect(5, 32, 86, 36)},
    };
    for (const Case &c : cases) {
        QWidget panel;
        {
            // The inner block ends the instance while the panel is still alive. That way the check
            // after it sees what destroy freed, not what the panel took along.
            ModuleInstance m(*c.lib, &panel);
            QWidget *control = OnlyChild(panel);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->geometry(), c.geometry);
            EXPECT_TRUE(control->isVisibleTo(&panel));
        }
        EXPECT_TRUE(panel.findChildren<QWidget *>().isEmpty()) << "destroy frees the controls";
    }
    // Spectrum and Label draw nothing on the panel.
    QWidget panel;
    // Declared after the panel, so both instances are destroyed before it.
    ModuleInstance spectrum(spectrum_, &panel), label(label_, &panel);
    EXPECT_TRUE(panel.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(label.record->Data, nullptr);
}

TEST_F(Visuals, ThePanelMayGoBeforeDestroy)
{
    for (ModuleLibrary *lib : {&mini_, &lamp_, &lamps_, &meter_, &display_}) {
        auto panel = std::make_unique<QWidget>();
        ModuleInstance m(*lib, panel.get());
        // Deleting a Qt widget deletes its children, so the module's control is gone from here on
        // while the instance lives on. Nothing is compared: the case holds if neither the action
        // below nor the destroy at the end of the loop body touches the deleted control.
        panel.reset();
        TValueBlock b = Block(3000);
        m.action(1, 0, b, Connections(m.record->InputCount, {1}));
    }
}

TEST_F(Visuals, MeterShowsTheLevelAsGreenRowsFromTheBottom)
{
    // The bar has 103 rows, and its height is the level's share of 5119, rounded: 2560 gives 51.5
    // and so 52 rows, 25 gives 0.503 and so 1, and 24 gives 0.48 and so none. Levels above full
    // scale fill the bar. The order also makes the bar shrink from full to empty on one instance.
    struct Case {
        uint16_t level;
        int greenRows;
    } cases[] = {{2560, 52}, {5119, 103}, {0, 0}, {25, 1}, {24, 0}, {65535, 103}};
    QWidget panel;
    ModuleInstance m(meter_, &panel);
    QWidget *bar = OnlyChild(panel);
    ASSERT_NE(bar, nullptr);
    for (const Case &c : cases) {
        TValueBlock b = Block(c.level);
        m.action(1, 0, b, "1|");
        const QImage image = Picture(bar);
        // The first and last of the 16 columns, so the bar has to span the full width.
        for (int x : {0, 15}) {
            const ColumnRun run = ColourRun(image, x, kGreen);
            EXPECT_EQ(run.count, c.greenRows) << c.level;
            if (c.greenRows > 0) {
                EXPECT_EQ(run.top, 103 - c.greenRows) << "the green rows are the lowest";
            }
        }
        // The top row is green just when the bar is full.
        EXPECT_EQ(image.pixelColor(8, 0) == kGreen, c.greenRows == 103) << c.level;
    }
}

TEST_F(Visuals, DisplayShowsATenthOfTheMean)
{
    QWidget panel;
    ModuleInstance m(display_, &panel);
    auto *label = qobject_cast<QLabel *>(OnlyChild(panel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(label->font().pointSize(), 24);
    EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
    // A whole number is shown without a decimal, so 2560 gives "256". 65535 comes last on purpose:
    // its text is the widest, and the font size check at the end of the test relies on it having
    // gone before.
    struct Case {
        uint16_t value;
        const char *text;
    } cases[] = {{1234, "123.4"}, {5119, "511.9"}, {2560, "256"}, {0, "0"}, {7, "0.7"}, {65535, "6553.5"}};
    for (const Case &c : cases) {
        TValueBlock b = Block(c.value);
        m.action(1, 0, b, "1|");
        EXPECT_EQ(label->text(), c.text);
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
            << c.text << ": no digit cut off";
    }
    // The mean of a block that is not plain: 512 ones and 512 threes give 2, 0.2.
    TValueBlock mixed = Block(1);
    // Three in the first half and one in the second: (512 * 3 + 512 * 1) / 1024 = 2.
    for (int i = 0; i < 512; ++i)
        mixed.Values[i] = 3;
    m.action(1, 0, mixed, "1|");
    EXPECT_EQ(label->text(), "0.2");
    EXPECT_EQ(label->font().pointSize(), 24) << "back to size 24 after a text that was too wide";
}

TEST_F(Visuals, RgbLightTakesLevelsAndForcesUnwiredComponentsToZero)
{
    QWidget panel;
    ModuleInstance m(lamp_, &panel);
    QWidget *lamp = OnlyChild(panel);
    ASSERT_NE(lamp, nullptr);
    // Takes a new picture at each call and reads the middle of the 56 x 56 control.
    auto centre = [&] { return Picture(lamp).pixelColor(28, 28); };
    EXPECT_EQ(centre(), QColor(0, 0, 0)) << "black at start";

    // All three wired: each input sets its component.
    TValueBlock red = Block(5119), blue = Block(1000);
    m.action(1, 0, red, "1|1|1|");
    m.action(3, 0, blue, "1|1|1|");
    EXPECT_EQ(centre(), QColor(255, 0, 50)) << "1000 / 5119 * 255 = 49.8";
    // Only green wired now: red and blue become 0 with its first block.
    TValueBlock green = Block(5119);
    // Input 2's own call carries the connection text in which fields 1 and 3 are empty, and that
    // is enough to clear red and blue; no block arrives for them.
    m.action(2, 0, green, "|1||");
    EXPECT_EQ(centre(), QColor(0, 255, 0));
    TValueBlock half = Block(2560);
    // 2560 / 5119 * 255 is 127.5 and a little more, so it rounds to 128.
    m.action(2, 0, half, "|1||");
    EXPECT_EQ(centre(), QColor(0, 128, 0));
    // The circle fills the box: its corners stay the panel's.
    EXPECT_NE(Picture(lamp).pixelColor(0, 0), QColor(0, 128, 0));
}

TEST_F(Visuals, MultiRgbLightInputFiveIsLightTwosGreen)
{
    QWidget panel;
    ModuleInstance m(lamps_, &panel);
    QWidget *row = OnlyChild(panel);
    ASSERT_NE(row, nullptr);
    // Input n belongs to light (n - 1) / 3 + 1, and the remainder picks red, green or blue. Input
    // 5 gives light 2 with remainder 1, green; input 22 gives light 8 with remainder 0, red.
    // Inputs 4 and 6 are wired but get no block, so light 2's red and blue stay at their starting
    // 0.
    const std::string wired = Connections(24, {4, 5, 6, 22});
    TValueBlock b = Block(5119);
    m.action(5, 0, b, wired);
    TValueBlock last = Block(2560);
    m.action(22, 0, last, wired); // light 8 red
    const QImage image = Picture(row);
    for (int j = 1; j <= 8; ++j) {
        const QColor expected = j == 2 ? QColor(0, 255, 0) : j == 8 ? QColor(128, 0, 0) : QColor(0, 0, 0);
        // The lights are 56 wide and start 72 apart, which fills the control's 560 pixels: 7 * 72
        // + 56. Adding 28 reaches the middle of each.
        EXPECT_EQ(image.pixelColor(72 * (j - 1) + 28, 28), expected) << "light " << j;
    }
    // Light 8's green and blue are unwired: a block there keeps them at 0.
    TValueBlock green8 = Block(5119);
    m.action(23, 0, green8, wired);
    EXPECT_EQ(Picture(row).pixelColor(72 * 7 + 28, 28), QColor(128, 0, 0));
}

TEST_F(Visuals, MiniSpectrumDrawsEightPositionsPerColumnAndOneMarker)
{
    QWidget panel;
    ModuleInstance m(mini_, &panel);
    QWidget *graph = OnlyChild(panel);
    ASSERT_NE(graph, nullptr);

    TValueBlock full = Block(5119);
    m.action(1, 0, full, "1|");
    QImage image = Picture(graph);
    // One row stands for 80 levels, and 5119 / 80 truncates to 63, so even full level leaves row 0
    // of the 64 free.
    for (int x = 0; x < 128; ++x) {
        const ColumnRun run = ColourRun(image, x, kGreen);
        ASSERT_EQ(run.count, 63) << "column " << x;
        ASSERT_EQ(run.top, 1) << "column " << x;
    }

    // Column x averages positions 8x+1 .. 8x+8; a ramp gives column x the mean
    // 40x + 3.5, rounded to the even 40x + 4, and (40x + 4) / 80 rows.
    TValueBlock ramp{};
    // Each group of eight positions starts 40 above the last and counts up from 0 to 7. The
    // highest value is 127 * 40 + 7 = 5087, so nothing is cut off at full scale.
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        ramp.Values[i] = static_cast<uint16_t>((i / 8) * 40 + (i % 8));
    m.action(1, 0, ramp, "1|");
    image = Picture(graph);
    // Column 1 has level 44 and no row, column 2 has 84 and one row, column 50 has 2004 and 25
    // rows, column 127 has 5084 and 63 rows.
    for (int x : {0, 1, 2, 3, 50, 127})
        EXPECT_EQ(ColourRun(image, x, kGreen).count, (40 * x + 4) / 80) << "column " << x;

    // A red marker at 2000 lies on row 64 - 25 across all 128 columns.
    const QColor red(255, 0, 0);
    TValueBlock marker = Block(2000);
    m.action(2, 0, marker, "1|1|");
    image = Picture(graph);
    // All 128 pixels are red although the taller columns reach this row, so the line is drawn over
    // the bars; the rows on either side prove that it is one pixel thick.
    EXPECT_EQ(RowCount(image, 39, red), 128);
    EXPECT_EQ(RowCount(image, 38, red) + RowCount(image, 40, red), 0);

    // Input 2 unwired: the line goes with the next block.
    m.action(1, 0, ramp, "1||");
    EXPECT_EQ(RowCount(Picture(graph), 64 - 2000 / 80, red), 0);
}

TEST_F(Visuals, NothingRepaintsWhileThePictureStaysTheSame)
{
    // The panels are declared before the instances, so each instance is destroyed while its panel
    // still exists.
    ShownPanel meterPanel, lampPanel, displayPanel, miniPanel, lampsPanel;
    ModuleInstance meter(meter_, &meterPanel.panel), lamp(lamp_, &lampPanel.panel),
        display(display_, &displayPanel.panel), mini(mini_, &miniPanel.panel), lamps(lamps_, &lampsPanel.panel);
    // sameAsBefore is a level that has to give the same picture as 0, and differs one that has to
    // change it. For the lamp, 10 / 5119 * 255 is 0.498 and rounds to 0.
    struct Case {
        ModuleInstance *m;
        QWidget *panel;
        int input;
        std::string wired;
        uint16_t sameAsBefore, differs;
    } cases[] = {
        {&meter, &meterPanel.panel, 1, "1|", 24, 2560},   // 24 and 0 both show no green
        {&lamp, &lampPanel.panel, 2, "|1||", 10, 4000},  // 10 and 0 are both level 0
        {&display, &displayPanel.panel, 1, "1|", 0, 1234},
        {&mini, &miniPanel.panel, 1, "1|", 79, 5119},    // below 80: no column grows
        {&lamps, &lampsPanel.panel, 5, Connections(24, {5}), 0, 5119},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.m->lib_.descriptor());
        QWidget *control = OnlyChild(*c.panel);
        ASSERT_NE(control, nullptr);
        // Brings the control to the picture of level 0 and lets the repaints still waiting finish,
        // so that the counter made next starts from a quiet widget.
        TValueBlock first = Block(0);
        c.m->action(c.input, 0, first, c.wired);
        Settle();
        PaintCounter paints(control);
        for (int pass = 0; pass < 5; ++pass) {
            TValueBlock b = Block(c.sameAsBefore);
            c.m->action(c.input, 0, b, c.wired);
            Settle();
        }
        EXPECT_EQ(paints.count, 0);
        TValueBlock changed = Block(c.differs);
        c.m->action(c.input, 0, changed, c.wired);
        Settle();
        // At least one and not exactly one, because Qt decides how repaint requests are merged or
        // split into paint events.
        EXPECT_GE(paints.count, 1) << "a change repaints";
    }
}

#endif
