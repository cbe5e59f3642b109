// What the panel inputs show: the Level slider, the Color field and its dialog,
// the ScreenStick pad and buttons, and the manual override marker of all four,
// driven through the exports and checked on offscreen grabs.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <string>
#include <vector>

#include "module_harness.h"
#include "module_push.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Creates the application on the first call and does nothing on later ones, since Qt allows one
// QApplication per process. QApplication keeps references to argc and argv, so both are static and
// outlive this call.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until exit, like the host's
}

// Runs one pass by pushing a block to input 0 and flattens the answer. Slot 0 of the sent list is
// skipped, so element 0 of the result is output 1. An output that sent nothing shows up as -2,
// which keeps the later outputs at their positions.
std::vector<int> Pass(ModuleInstance &m)
{
    const gxtest::Sent sent = gxtest::Push(m, 0, gxtest::Block(0));
    std::vector<int> values;
    for (size_t o = 1; o < sent.size(); ++o)
        values.push_back(sent[o] ? gxtest::PlainValue(*sent[o]) : -2);
    return values;
}

// The clock moves before each pass, so the last pass sees the whole time: 50 passes of 20 ms end
// with one at +1000 ms.
void Passes(ModuleInstance &m, int count, uint64_t stepMs)
{
    for (int k = 0; k < count; ++k) {
        gxtest::AdvanceClockMs(stepMs);
        Pass(m);
    }
}

// Delivers the event synchronously, so the widget's handler has finished when this returns and the
// effect can be checked at once. `at` is in the widget's own coordinates, and `held` is the button
// state after the event, as Qt reports it.
void SendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The left button counts as held in the press and no longer in the release, which is how Qt fills
// buttons() for a real click.
void Click(QWidget *w, QPoint at)
{
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Grabbing renders the widget with its children, so a marker or field can be read through its
// host. It also sends paint events, so a PaintCounter on the widget would count it.
QColor PixelOf(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

// Finds the marker by its hint among the direct children; nullptr when the panel has none.
QWidget *OverrideMarker(QWidget &panel)
{
    for (QWidget *w : panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->toolTip() == "Manual override")
            return w;
    return nullptr;
}

// Answers nullptr for no box as well as for several, so a non-null result also proves that the box
// is the only one.
QGroupBox *OnlyGroupBox(QWidget &parent)
{
    const auto boxes = parent.findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets queued paints happen.
void Settle()
{
    // Handling one batch of events can post further ones, such as a paint after a show, hence
    // several rounds.
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
}

// The length comes from the module's return value, not from a search for a terminator. The buffer
// has one byte more than the size the module is told.
std::string SaveScene(ModuleLibrary &lib, ModuleInstance &m)
{
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = lib.savescene(m.record, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
}

// Members are built in the order they are declared and destroyed in reverse, so the panel goes
// before the libraries. A ModuleInstance local to a test body is gone before either of them.
class PanelInputPanels : public ::testing::Test {
protected:
    // Before any widget member: widgets need the application.
    bool applicationReady_ = (EnsureApplication(), true);
    void SetUp() override
    {
        EnsureApplication();
        for (ModuleLibrary *lib : {&level, &color, &stick, &map})
            lib->descriptor(); // init: the test clock
        // A fixed start time for each test, so elapsed times do not depend on what an earlier test
        // did to the clock.
        gxtest::SetClockMs(10000);
        panel.resize(120, 180);
    }

    ModuleLibrary level{"in_fader"};
    ModuleLibrary color{"in_hue"};
    ModuleLibrary stick{"in_padarea"};
    ModuleLibrary map{"in_picmap"};
    QWidget panel; // the host's panel of one module
};

} // namespace

// Checks the slider's place and range, then that both paging directions fit a scale with 5119 at
// the top: a click near the top edge raises the value, and a page step down from 5119 lowers it.
TEST_F(PanelInputPanels, LevelSliderStandsOnThePanelWithItsTopAtFullScale)
{
    ModuleInstance m(level, &panel);
    const auto sliders = panel.findChildren<QSlider *>();
    ASSERT_EQ(sliders.size(), 1);
    QSlider *slider = sliders.front();
    EXPECT_EQ(slider->geometry(), QRect(10, 24, 30, 118));
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 5119);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 100);
    EXPECT_EQ(slider->tickInterval(), 300);
    EXPECT_EQ(slider->value(), 0) << "a new Level starts at the bottom";

    panel.show();
    Settle();
    // A press on the groove above the handle pages toward the top end, which is
    // 5119 (where across the slider the groove lies is the style's business).
    bool paged = false;
    // Tries every x at 3 pixels below the top. A click beside the groove leaves 0, one on it adds
    // a page step of 100, and at least one x has to hit.
    for (int x = 0; x < slider->width(); ++x) {
        Click(slider, QPoint(x, 3));
        const int value = Pass(m)[0];
        ASSERT_TRUE(value == 0 || value == 100) << "x " << x << ": " << value;
        paged = paged || value == 100;
        // Back to 0 before the next x; otherwise a second hit would give 200 and fail the check
        // above.
        m.open("0,");
    }
    EXPECT_TRUE(paged);
    m.open("5119,");
    EXPECT_EQ(slider->value(), 5119);
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Pass(m)[0], 5019) << "the operator's move is the value at once";
}

// The fade from 1000 to 3000 in 2000 ms moves by 1 per ms, which makes the expected values easy to
// follow: 50 passes of 20 ms add 1000 and give 2000.
TEST_F(PanelInputPanels, LevelSliderGlidesWithTheFadeAndTheOperatorMayTakeOver)
{
    ModuleInstance m(level, &panel);
    QSlider *slider = panel.findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    m.open("1000,");
    level.openscene(m.record, "3000", 2000, 0);
    Passes(m, 50, 20);
    EXPECT_EQ(slider->value(), 2000) << "halfway after 1 s";
    slider->setValue(2500); // moved by hand during the fade
    // One pass of 20 ms adds 20 to the value set by hand, giving 2520. A fade that worked from its
    // start value and the total time would jump back to 2020 here.
    Passes(m, 1, 20);
    EXPECT_EQ(slider->value(), 2520) << "the fade goes on from the moved value";
    // 600 ms more would reach 3120, so the value has to be held at the target.
    Passes(m, 30, 20);
    EXPECT_EQ(slider->value(), 3000) << "passing the target ends on it";
    EXPECT_EQ(Pass(m)[0], 3000);
}

// Two phases with the same counters: passes without a change must cause no paint at all, then
// running fades must cause some.
TEST_F(PanelInputPanels, ControlsRepaintOnlyWhenTheirValueChanges)
{
    ModuleInstance lv(level, &panel);
    QWidget colorPanel;
    colorPanel.resize(100, 80);
    ModuleInstance co(color, &colorPanel);
    QWidget stickPanel, details;
    details.resize(738, 185);
    ModuleInstance st(stick, &stickPanel);
    stick.show(st.record, &details);
    // Hidden widgets get no paint events, so without this the zero counts below would prove
    // nothing.
    for (QWidget *w : {&panel, &colorPanel, &details})
        w->show();
    Settle();

    QWidget *slider = panel.findChild<QSlider *>();
    QWidget *field = nullptr;
    // The override marker is a direct child of the panel as well, so the field is told apart by
    // its geometry.
    for (QWidget *w : colorPanel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->geometry() == QRect(8, 8, 65, 40))
            field = w;
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_TRUE(slider && field && box);
    QWidget *pad = box->childAt(20, 40);
    ASSERT_NE(pad, nullptr);

    // Installed after the first paints have settled, so the counts start from a quiet state.
    PaintCounter sliderPaints(slider), fieldPaints(field), padPaints(pad);
    for (int k = 0; k < 20; ++k) {
        gxtest::AdvanceClockMs(10);
        Pass(lv), Pass(co), Pass(st);
    }
    Settle();
    EXPECT_EQ(sliderPaints.paints, 0);
    EXPECT_EQ(fieldPaints.paints, 0);
    EXPECT_EQ(padPaints.paints, 0);

    level.openscene(lv.record, "5000", 1000, 0);
    color.openscene(co.record, "16777215", 1000, 0);
    stick.openscene(st.record, "5000,5000", 1000, 0);
    // Five steps of 100 ms stop the 1000 ms fades halfway. Settling inside the loop lets the
    // repaints happen, and since Qt may merge updates, only a minimum of one is asked for.
    for (int k = 0; k < 5; ++k) {
        gxtest::AdvanceClockMs(100);
        Pass(lv), Pass(co), Pass(st);
        Settle();
    }
    EXPECT_GE(sliderPaints.paints, 1);
    EXPECT_GE(fieldPaints.paints, 1);
    EXPECT_GE(padPaints.paints, 1);
    // Halfway from black to white is 127.5 per channel, expected as 127. The grab paints the field
    // again, so it has to come after the counts are checked.
    EXPECT_EQ(PixelOf(field, QPoint(30, 20)), QColor(127, 127, 127)) << "the field shows the fade halfway";
    stick.hide(st.record);
}

// For each module the same scene is opened twice, first with the override on and then with it off.
// The second opening shows that the text is one the module accepts, so the first was ignored
// because of the override.
TEST_F(PanelInputPanels, OverrideMarkerOfEachModuleKeepsScenesAway)
{
    struct Case {
        ModuleLibrary *lib;
        int top;
        const char *scene;
    } cases[] = {
        {&level, 162, "4000"},
        {&color, 74, "255"},
        {&stick, 50, "100,200"},
        {&map, 50, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        QWidget host;
        host.resize(100, 180);
        ModuleInstance m(*c.lib, &host);
        // Has to be set before the pass below: a pass hides the marker when no scenes are offered.
        m.record->Services->Present = 1; // as the host fills it
        host.show();
        Settle();
        QWidget *marker = OverrideMarker(host);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->geometry(), QRect(1, c.top, 5, 5));
        EXPECT_EQ(marker->cursor().shape(), Qt::PointingHandCursor);
        const std::string before = SaveScene(*c.lib, m);
        Pass(m);
        EXPECT_TRUE(marker->isVisible()) << "the host offers scenes";
        // The marker is 5 by 5 at (1, top), so (3, top + 2) is its centre. Reading it from the
        // host's grab shows that it is painted in its place.
        EXPECT_EQ(PixelOf(&host, QPoint(3, c.top + 2)), QColor(255, 255, 0)) << "overrideup: yellow";

        Click(marker, QPoint(2, 2));
        const QColor down = PixelOf(&host, QPoint(3, c.top + 2));
        EXPECT_LT(down.value(), 100) << "overridedown: dark grey";
        EXPECT_EQ(down.red(), down.blue());
        // With a fade time of 0 an accepted scene would show in the saved text at once, without a
        // pass.
        c.lib->openscene(m.record, c.scene, 0, 0);
        EXPECT_EQ(SaveScene(*c.lib, m), before) << "scenes leave it alone";

        Click(marker, QPoint(2, 2));
        EXPECT_EQ(PixelOf(&host, QPoint(3, c.top + 2)), QColor(255, 255, 0));
        c.lib->openscene(m.record, c.scene, 0, 0);
        EXPECT_EQ(SaveScene(*c.lib, m), c.scene);
    }
}

// The second settings field carries the override: "10,1" loads with it on, and after a click it is
// saved as the empty field in "10,".
TEST_F(PanelInputPanels, OverrideMarkerShowsTheLoadedStateAndHidesWithoutSceneServices)
{
    ModuleInstance m(level, &panel);
    panel.show();
    QWidget *marker = OverrideMarker(panel);
    ASSERT_NE(marker, nullptr);
    m.open("10,1");
    Settle();
    EXPECT_LT(PixelOf(&panel, QPoint(3, 164)).value(), 100);
    Click(marker, QPoint(2, 2));
    EXPECT_EQ(m.save(), "10,");

    // Nobody filled the services record: the host offers no scenes.
    EXPECT_TRUE(marker->isVisible());
    // The marker's visibility is brought up to date during a pass, which is why it was still
    // visible just before this one.
    Pass(m);
    EXPECT_FALSE(marker->isVisible());
}

// Switch, MultiButton and the four panel inputs share one marker: the same
// place at the left edge, the same hint and cursor, the same pixels off and on.
TEST_F(PanelInputPanels, EveryOverrideMarkerIsTheSame)
{
    ModuleLibrary toggle("in_toggle");
    ModuleLibrary row("in_keyrow");
    struct Case {
        ModuleLibrary *lib;
        int top;
    } cases[] = {{&toggle, 50}, {&row, 74}, {&level, 162}, {&color, 74}, {&stick, 50}, {&map, 50}};
    // The first module's pictures become the reference. Their colours are checked once, and the
    // other modules then have to match them pixel for pixel.
    QImage firstOff, firstOn;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        QWidget host;
        host.resize(100, 180);
        ModuleInstance m(*c.lib, &host);
        // The services record can be null for a module here, so it is checked before use.
        if (m.record->Services)
            m.record->Services->Present = 1; // as the host fills it
        host.show();
        Pass(m);
        Settle();
        QWidget *marker = OverrideMarker(host);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->geometry(), QRect(1, c.top, 5, 5));
        EXPECT_EQ(marker->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(marker->isVisible());
        // A common format without alpha, so that the comparison depends on the colours alone.
        const QImage off = marker->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Click(marker, QPoint(2, 2));
        const QImage on = marker->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(off, on) << "a press turns the override on";
        if (firstOff.isNull()) {
            firstOff = off;
            firstOn = on;
            EXPECT_EQ(off.pixelColor(2, 2), QColor(255, 255, 0)) << "overrideup: yellow";
            EXPECT_LT(on.pixelColor(2, 2).value(), 100) << "overridedown: dark grey";
        }
        EXPECT_EQ(off, firstOff);
        EXPECT_EQ(on, firstOn);
        Click(marker, QPoint(2, 2));
        EXPECT_EQ(marker->grab().toImage().convertToFormat(QImage::Format_RGB32), firstOff) << "and off again";
    }
}

// The colour number holds red in its lowest byte, then green, then blue, so 255 is pure red. Each
// output is the channel times 20: 255 gives 5100.
TEST_F(PanelInputPanels, ColorFieldShowsTheColourAndItsDialogSetsIt)
{
    QWidget host;
    host.resize(100, 80);
    ModuleInstance m(color, &host);
    host.show();
    Settle();
    QWidget *field = host.childAt(40, 30);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->geometry(), QRect(8, 8, 65, 40));
    EXPECT_EQ(field->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(PixelOf(&host, QPoint(40, 30)), QColor(0, 0, 0)) << "black at create";
    m.open("255");
    EXPECT_EQ(PixelOf(&host, QPoint(40, 30)), QColor(255, 0, 0));
    EXPECT_EQ(Pass(m), (std::vector<int>{5100, 0, 0}));

    // The click has to return while the dialog is open, since the dialog is looked up and operated
    // afterwards; one that ran its own blocking loop would never get that far.
    Click(field, QPoint(10, 10));
    QColorDialog *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QColorDialog *>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0)) << "preset with the current colour";
    dialog->setCurrentColor(QColor(0, 128, 255));
    dialog->accept();
    // Red 0, green 128 and blue 255 become 0, 2560 and 5100, and pack into 0xFF8000 with blue on
    // top.
    EXPECT_EQ(Pass(m), (std::vector<int>{0, 128 * 20, 5100}));
    EXPECT_EQ(m.save(), std::to_string(0xFF8000));
    EXPECT_EQ(PixelOf(&host, QPoint(40, 30)), QColor(0, 128, 255));

    // Cancelled, nothing changes.
    Click(field, QPoint(10, 10));
    // Cleared so that the assertion below fails if the second click opens no dialog, instead of
    // passing on the old pointer.
    dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QColorDialog *>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(1, 2, 3));
    dialog->reject();
    EXPECT_EQ(m.save(), std::to_string(0xFF8000));
}

// The module is created on the panel, but its pad and buttons appear in the details widget given
// to show. Positions are checked through the outputs, x first and then y.
TEST_F(PanelInputPanels, ScreenStickPadAndButtonsMoveThePosition)
{
    QWidget details;
    details.resize(738, 185);
    ModuleInstance m(stick, &panel);
    stick.show(m.record, &details);
    details.show();
    Settle();
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "ScreenStick Control");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    QWidget *pad = box->childAt(20, 40);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->geometry(), QRect(8, 20, 128, 148));
    EXPECT_EQ(pad->cursor().shape(), Qt::CrossCursor);

    struct Button {
        const char *name;
        QRect geometry;
    } buttons[] = {
        {"centre", {242, 62, 42, 42}}, {"up", {242, 20, 42, 42}},   {"right", {284, 62, 42, 42}},
        {"down", {242, 104, 42, 42}},  {"left", {200, 62, 42, 42}},
    };
    for (const Button &b : buttons) {
        auto *button = box->findChild<QPushButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name;
    }
    auto press = [&](const char *name) { box->findChild<QPushButton *>(name)->click(); };

    press("centre");
    // The middle of 0..5119 is 2559.5, cut to 2559.
    EXPECT_EQ(Pass(m), (std::vector<int>{2559, 2559}));
    Settle();
    const QImage centred = pad->grab().toImage();
    // The pad shows 40 units a pixel, so 2559 / 40 lands on pixel 63. The two points checked next
    // lie 5 pixels away from it, on the circle.
    EXPECT_EQ(centred.pixelColor(63, 63), QColor(0, 0, 255)) << "the position's pixel";
    // The circle inverts the picture: white turns blue, the black axes yellow.
    EXPECT_EQ(centred.pixelColor(58, 63), QColor(255, 255, 0));
    EXPECT_EQ(centred.pixelColor(63, 68), QColor(255, 255, 0));
    // The position text in the 0..255 scale, written below the picture.
    {
        // Draws the expected text with the pad's own font and background and compares the whole
        // strip, so the result does not depend on the fonts installed. The strip is the 20 rows
        // below the 128 by 128 picture, and 2559 / 20 gives the 127 in the text.
        QImage expected(128, 20, QImage::Format_RGB32);
        expected.fill(centred.pixelColor(127, 147));
        QPainter p(&expected);
        p.setFont(pad->font());
        p.setPen(Qt::black);
        p.drawText(QPoint(2, 6 + p.fontMetrics().ascent()), "(127,127)");
        p.end();
        EXPECT_EQ(centred.copy(0, 128, 128, 20).convertToFormat(QImage::Format_RGB32), expected);
    }

    // A button moves the position by 20. The limits are strict: at exactly 20 or 5099 the button
    // leaves the value as it is, so 20 does not become 0.
    struct Move {
        const char *settings;
        const char *button;
        std::vector<int> after;
    } moves[] = {
        {"100,100,", "up", {100, 80}},    {"100,20,", "up", {100, 20}},       // only while y > 20
        {"100,100,", "down", {100, 120}}, {"100,5099,", "down", {100, 5099}}, // only while y < 5099
        {"100,100,", "left", {80, 100}},  {"20,100,", "left", {20, 100}},
        {"100,100,", "right", {120, 100}}, {"5099,100,", "right", {5099, 100}},
    };
    for (const Move &mv : moves) {
        m.open(mv.settings);
        press(mv.button);
        EXPECT_EQ(Pass(m), mv.after) << mv.settings << " " << mv.button;
    }

    // Dragging: 40 a pixel, and the pointer counts as on the picture's edge
    // when it leaves it.
    SendMouse(pad, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton);
    EXPECT_EQ(Pass(m), (std::vector<int>{400, 800}));
    // The pointer at (300, -30) counts as (127, 0), and 127 * 40 is 5080, the largest value a drag
    // can reach.
    SendMouse(pad, QEvent::MouseMove, QPoint(300, -30), Qt::LeftButton);
    EXPECT_EQ(Pass(m), (std::vector<int>{5080, 0}));
    // The release sets a position too: x 64 gives 2560, and y 140 is below the picture and counts
    // as 127. It also ends the drag, so the move after it is ignored.
    SendMouse(pad, QEvent::MouseButtonRelease, QPoint(64, 140), Qt::NoButton);
    EXPECT_EQ(Pass(m), (std::vector<int>{2560, 5080}));
    SendMouse(pad, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(Pass(m), (std::vector<int>{2560, 5080})) << "moves count only while dragging";

    // A QPointer turns null when its object is deleted. No events are processed before the check,
    // so hide has to delete the box itself, not leave it for later; the position survives it.
    QPointer<QGroupBox> shown = box;
    stick.hide(m.record);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(m.save(), "2560,5080,");
}

#endif
