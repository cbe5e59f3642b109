// Spectrum's settings panel: the graph it draws while shown, the arrow buttons
// that choose the part of the spectrum, and the settings text.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <vector>

#include "module_harness.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

const QColor kGreen(0, 128, 0);
const char *const kAllWired = "1|1|1|1|";

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until exit, like the host's
}

// Green pixels in column x of the graph.
int GreenRows(const QImage &image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixelColor(x, y) == kGreen;
    return n;
}

int RowCount(const QImage &image, int y, const QColor &colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y) == colour;
    return n;
}

// The shown panel's parts, found in the details window.
struct PanelParts {
    QGroupBox *box = nullptr;
    QToolButton *left = nullptr, *right = nullptr;
    QWidget *graph = nullptr;
};

PanelParts Parts(QWidget &details)
{
    PanelParts p;
    const auto boxes = details.findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
    if (boxes.size() != 1)
        return p;
    p.box = boxes.front();
    for (QWidget *w : p.box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *b = qobject_cast<QToolButton *>(w))
            (b->x() == 628 ? p.left : p.right) = b;
        else
            p.graph = w;
    }
    return p;
}

QImage Picture(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A spectrum with value v at the given 1-based positions, 0 elsewhere.
TValueBlock Peaks(std::initializer_list<int> positions, uint16_t v = 5119)
{
    TValueBlock b = Block(0);
    for (int p : positions)
        b.Values[p - 1] = v;
    return b;
}

class SpectrumPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        details_ = std::make_unique<QWidget>();
        details_->resize(738, 185);
    }
    ModuleLibrary lib_{"out_bars"};
    std::unique_ptr<QWidget> details_; // the details window; made after the application
};

} // namespace

TEST_F(SpectrumPanel, ShowBuildsTheGroupBoxButtonsAndGraph)
{
    ModuleInstance m(lib_);
    lib_.show(m.record, details_.get());
    PanelParts p = Parts(*details_);
    ASSERT_NE(p.box, nullptr);
    EXPECT_EQ(p.box->title(), "Spectrum");
    EXPECT_EQ(p.box->geometry(), QRect(4, 4, 728, 176));
    ASSERT_NE(p.left, nullptr);
    ASSERT_NE(p.right, nullptr);
    ASSERT_NE(p.graph, nullptr);
    EXPECT_EQ(p.left->geometry(), QRect(628, 0, 40, 16));
    EXPECT_EQ(p.right->geometry(), QRect(668, 0, 40, 16));
    EXPECT_EQ(p.graph->geometry(), QRect(8, 16, 712, 152));
    EXPECT_FALSE(p.left->isChecked());
    EXPECT_FALSE(p.right->isChecked());
    lib_.hide(m.record);
    EXPECT_TRUE(details_->findChildren<QWidget *>().isEmpty());
}

TEST_F(SpectrumPanel, DrawsTheSpectrumByViewMode)
{
    ModuleInstance m(lib_);
    // Peaks of 5119 at positions 1, 2, 313, 713 and 1024.
    TValueBlock b = Peaks({1, 2, 313, 713, 1024});
    struct Case {
        const char *settings;
        std::vector<int> lit; // the columns with green, each 5119 / 34 = 150 rows high
    } cases[] = {
        {"", {0, 156, 356, 511}}, // two positions per column over 512 columns
        {"l", {0, 1, 312}},       // positions 1 .. 712, one per column
        {"r", {0, 400, 711}},     // positions 313 .. 1024
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        m.open(c.settings);
        lib_.show(m.record, details_.get());
        m.action(1, 0, b, kAllWired);
        const QImage image = Picture(Parts(*details_).graph);
        std::vector<int> lit;
        for (int x = 0; x < 712; ++x) {
            const int rows = GreenRows(image, x);
            if (rows > 0)
                lit.push_back(x);
            // A single peak in a two-position column averages to 2560: 75 rows.
            const bool half = c.settings[0] == '\0' && x != 0;
            if (rows > 0) {
                EXPECT_EQ(rows, half ? 75 : 150) << "column " << x;
            }
        }
        EXPECT_EQ(lit, c.lit);
        lib_.hide(m.record);
    }
}

TEST_F(SpectrumPanel, MarkersDrawLinesUntilTheirInputIsUnwired)
{
    ModuleInstance m(lib_);
    lib_.show(m.record, details_.get());
    const QColor red(255, 0, 0), blue(0, 0, 255), yellow(255, 255, 0);
    TValueBlock r = Block(3400), bl = Block(1700), y = Block(340);
    m.action(2, 0, r, kAllWired);
    m.action(3, 0, bl, kAllWired);
    m.action(4, 0, y, kAllWired);
    QImage image = Picture(Parts(*details_).graph);
    // Row 152 - marker / 34; in the whole view the lines run over 512 columns.
    EXPECT_EQ(RowCount(image, 52, red), 512);
    EXPECT_EQ(RowCount(image, 102, blue), 512);
    EXPECT_EQ(RowCount(image, 142, yellow), 512);
    // The blue marker's input loses its wire: its line goes with the next block.
    TValueBlock s = Block(0);
    m.action(1, 0, s, "1|1||1|");
    image = Picture(Parts(*details_).graph);
    EXPECT_EQ(RowCount(image, 102, blue), 0);
    EXPECT_EQ(RowCount(image, 52, red), 512);
    lib_.hide(m.record);

    // In a part view the lines run over the whole width.
    m.open("l");
    lib_.show(m.record, details_.get());
    m.action(1, 0, s, kAllWired);
    EXPECT_EQ(RowCount(Picture(Parts(*details_).graph), 52, red), 712);
    lib_.hide(m.record);
}

TEST_F(SpectrumPanel, ClosedPanelKeepsTheSpectrumAndTheNextBlockShowsIt)
{
    ModuleInstance m(lib_);
    TValueBlock b = Peaks({1, 2});
    m.action(1, 0, b, kAllWired); // nothing shown: only kept
    lib_.show(m.record, details_.get());
    QWidget *graph = Parts(*details_).graph;
    EXPECT_EQ(GreenRows(Picture(graph), 0), 0) << "nothing drawn before the next block";
    TValueBlock marker = Block(0);
    m.action(2, 0, marker, kAllWired);
    EXPECT_EQ(GreenRows(Picture(graph), 0), 150) << "the kept spectrum";
    lib_.hide(m.record);
}

TEST_F(SpectrumPanel, ArrowButtonsChooseThePartAndMayBothBeUp)
{
    ModuleInstance m(lib_);
    lib_.show(m.record, details_.get());
    PanelParts p = Parts(*details_);
    ASSERT_NE(p.left, nullptr);
    p.left->click();
    EXPECT_EQ(m.save(), "l");
    p.right->click();
    EXPECT_EQ(m.save(), "r");
    EXPECT_FALSE(p.left->isChecked()) << "one group: the other button comes up";
    p.right->click();
    EXPECT_EQ(m.save(), "");
    EXPECT_FALSE(p.left->isChecked());
    EXPECT_FALSE(p.right->isChecked());
    // A text opened while shown sets the buttons too.
    m.open("l");
    EXPECT_TRUE(p.left->isChecked());
    lib_.hide(m.record);
    // Shown again: the buttons follow the mode.
    lib_.show(m.record, details_.get());
    EXPECT_TRUE(Parts(*details_).left->isChecked());
    EXPECT_FALSE(Parts(*details_).right->isChecked());
    lib_.hide(m.record);
}

TEST_F(SpectrumPanel, SettingsTextRoundTripsAndOddTextsMeanTheWholeSpectrum)
{
    ModuleInstance m(lib_);
    struct Case {
        const char *text, *saved;
    } cases[] = {
        {"l", "l"}, {"r", "r"}, {"", ""}, {"left", "l"}, {"r,l", "r"}, {",r", ""},
        {"L", ""},  {"x", ""},  {"rubbish|more", "r"}, {"\xff", ""},
    };
    for (const Case &c : cases) {
        m.open("l"); // from a known mode that the text must change or keep
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << '"' << c.text << '"';
    }
    lib_.open(m.record, nullptr);
    EXPECT_EQ(m.save(), "");
}

#endif
