// Settings panels of Select, AutoSelect and Differentiate. Needs Qt Widgets in
// the test executable; without it this file compiles to nothing.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>

#include "module_harness.h"
#include "panel_support.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using gxtest::EnsureApplication;
using gxtest::OnlyGroupBox;

// Children of a kind, top to bottom.
template <typename T>
QList<T *> ByTop(QGroupBox *box)
{
    // The search is recursive, so widgets nested deeper in the box are found too, in an order that
    // says nothing about where they stand.
    QList<T *> list = box->findChildren<T *>();
    // y() is relative to the parent widget, which is enough because the compared widgets share one
    // box. The tests rely on index 0 being the upper row and index 1 the lower.
    std::sort(list.begin(), list.end(), [](T *a, T *b) { return a->y() < b->y(); });
    return list;
}

// Every panel test uses this fixture, because a QWidget may only be constructed once a
// QApplication exists.
class SpectrumPanels : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

} // namespace

TEST_F(SpectrumPanels, SelectShowsBothLimitsAsTrackBarsAndSpinBoxes)
{
    ModuleLibrary lib("proc_pick");
    QWidget details;
    // Leaves a margin round the expected box: 4 + 728 + 6 = 738 across and 4 + 176 + 5 = 185 down.
    details.resize(738, 185);
    ModuleInstance m(lib);
    // Opened before the panel is shown, so the controls must pick up 100 and 700 from the module
    // rather than its defaults.
    m.open("100,700");
    lib.show(m.record, &details);

    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Select Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    const auto labels = ByTop<QLabel>(box);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Left spectrum limit:");
    EXPECT_EQ(labels[0]->pos(), QPoint(8, 20));
    EXPECT_EQ(labels[1]->text(), "Right spectrum limit:");
    EXPECT_EQ(labels[1]->pos(), QPoint(8, 90));

    const auto bars = ByTop<QSlider>(box);
    const auto spins = ByTop<QSpinBox>(box);
    ASSERT_EQ(bars.size(), 2);
    ASSERT_EQ(spins.size(), 2);
    // Each control row lies 20 below its label: 20 + 20 = 40 and 90 + 20 = 110.
    const int tops[] = {40, 110};
    const int values[] = {100, 700};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "left" : "right");
        EXPECT_EQ(bars[k]->pos(), QPoint(8, tops[k]));
        EXPECT_EQ(bars[k]->width(), 512);
        EXPECT_EQ(bars[k]->minimum(), 1);
        EXPECT_EQ(bars[k]->maximum(), 1024);
        EXPECT_EQ(bars[k]->tickInterval(), 18);
        EXPECT_NE(bars[k]->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(bars[k]->value(), values[k]);
        EXPECT_EQ(spins[k]->pos(), QPoint(548, tops[k]));
        EXPECT_EQ(spins[k]->width(), 100);
        EXPECT_EQ(spins[k]->minimum(), 1);
        EXPECT_EQ(spins[k]->maximum(), 1024);
        EXPECT_EQ(spins[k]->value(), values[k]);
    }
    EXPECT_EQ(m.save(), "100,700") << "showing writes nothing";
    // Hiding needs the record, so it comes while the instance and the parent widget are both still
    // alive.
    lib.hide(m.record);
}

TEST_F(SpectrumPanels, SelectKeepsBarsAndSpinsEqualAndTheLimitsInOrder)
{
    ModuleLibrary lib("proc_pick");
    QWidget details;
    ModuleInstance m(lib);
    m.open("100,700");
    lib.show(m.record, &details);
    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    const auto bars = ByTop<QSlider>(box);
    const auto spins = ByTop<QSpinBox>(box);
    ASSERT_EQ(bars.size(), 2);
    ASSERT_EQ(spins.size(), 2);
    // Checks that each bar agrees with its spin box, then returns the spin values in the format of
    // the saved text, so one expected string serves for both the module and the panel.
    auto shown = [&] {
        EXPECT_EQ(bars[0]->value(), spins[0]->value());
        EXPECT_EQ(bars[1]->value(), spins[1]->value());
        return std::to_string(spins[0]->value()) + "," + std::to_string(spins[1]->value());
    };

    // Exactly one of slider and spin is set per step. The steps run on one open panel and build on
    // each other: 800 on the left drags the right limit up only because the step before left it at
    // 650.
    struct Step {
        const char *what;
        QAbstractSlider *slider; // or null for a spin box
        QSpinBox *spin;
        int value;
        const char *expected; // saved and shown
    } steps[] = {
        {"left bar inside the band", bars[0], nullptr, 300, "300,700"},
        {"right spin inside", nullptr, spins[1], 650, "300,650"},
        {"left spin above the right limit drags it up", nullptr, spins[0], 800, "800,800"},
        {"right bar below the left limit drags it down", bars[1], nullptr, 20, "20,20"},
        {"right bar up again leaves the left", bars[1], nullptr, 1024, "20,1024"},
        {"left bar to the top", bars[0], nullptr, 1024, "1024,1024"},
        {"right spin to the bottom", nullptr, spins[1], 1, "1,1"},
    };
    for (const Step &s : steps) {
        // setValue emits valueChanged just as a user's change does, which is how the module hears
        // of it. Setting the value already held would emit nothing, so each step picks a new one.
        if (s.slider)
            s.slider->setValue(s.value);
        else
            s.spin->setValue(s.value);
        EXPECT_EQ(m.save(), s.expected) << s.what;
        EXPECT_EQ(shown(), s.expected) << s.what;
    }
    // The band the panel set is the band the module selects.
    spins[1]->setValue(4);
    TValueBlock b = gxtest::Block(0);
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = static_cast<uint16_t>(i + 1);
    // The block is processed in place. Position 1024 lies outside the band 1..4 that the panel
    // left behind, so it receives the band's mean.
    ASSERT_TRUE(m.action(1, 1, b, "1|", "1|"));
    EXPECT_EQ(b.Values[1023], 2); // mean of 1..4 = 2.5, to even
    lib.hide(m.record);
}

TEST_F(SpectrumPanels, SpinPanelsOfAutoSelectAndDifferentiate)
{
    // The opened text has to show as `shown`, and setting the spin box to `set` has to save as
    // `saved`. For AutoSelect only the second field may change: "2,40" becomes "2,300" and pair 2
    // stays.
    struct Case {
        const char *library, *caption, *label;
        int minimum, maximum, step;
        const char *opened;
        int shown;
        int set;
        const char *saved;
    } cases[] = {
        {"proc_autopick", "AutoSelect Settings", "Trigger difference:", 1, 512, 1, "2,40", 40, 300, "2,300"},
        {"proc_delta", "Differentiate Settings", "Depth:", 1, 20, 1, "6", 6, 17, "17"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        QWidget details;
        ModuleInstance m(lib);
        m.open(c.opened);
        lib.show(m.record, &details);
        // QPointer turns null when its widget is destroyed, so the check after hiding proves that
        // the box was deleted and not merely made invisible.
        QPointer<QGroupBox> box = OnlyGroupBox(details);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title(), c.caption);
        EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
        const auto labels = box->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), c.label);
        EXPECT_EQ(labels.front()->pos(), QPoint(8, 20));
        const auto spins = box->findChildren<QSpinBox *>();
        ASSERT_EQ(spins.size(), 1);
        QSpinBox *spin = spins.front();
        EXPECT_EQ(spin->pos(), QPoint(8, 40));
        EXPECT_EQ(spin->minimum(), c.minimum);
        EXPECT_EQ(spin->maximum(), c.maximum);
        EXPECT_EQ(spin->singleStep(), c.step);
        EXPECT_EQ(spin->value(), c.shown);
        spin->setValue(c.set);
        EXPECT_EQ(m.save(), c.saved);
        lib.hide(m.record);
        EXPECT_TRUE(box.isNull());
        EXPECT_EQ(OnlyGroupBox(details), nullptr);
    }
}

TEST_F(SpectrumPanels, ChangingTheDepthStartsAClearedHistory)
{
    ModuleLibrary lib("proc_delta");
    QWidget details;
    ModuleInstance m(lib);
    m.open("1");
    TValueBlock b = Block(900);
    // Puts 900 into the history at every position, so that a leftover history can be told from a
    // cleared one below.
    m.action(1, 1, b, "1|", "1|");
    lib.show(m.record, &details);
    QSpinBox *spin = OnlyGroupBox(details)->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    // Has to differ from the opened depth 1, otherwise the spin box would emit no change and
    // nothing would be cleared.
    spin->setValue(2);
    // Without the clearing the rise from the stored 900 would be 0.
    b = Block(900);
    // Against a cleared history the same block is a rise from 0 to 900 at every position.
    m.action(1, 1, b, "1|", "1|");
    EXPECT_EQ(gxtest::PlainValue(b), 900);
    lib.hide(m.record);
}

#endif
