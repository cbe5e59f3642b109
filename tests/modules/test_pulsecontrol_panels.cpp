// Settings panels of Require, TimeLimit, Extend, Keep and BPMPulse. Needs Qt
// Widgets in the test executable; without it this file compiles to nothing.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include "module_harness.h"
#include "panel_support.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using gxtest::EnsureApplication;
using gxtest::OnlyGroupBox;

// One row per module whose panel edits a single time. The rows share layout and step, so a single
// test body serves them all; maximum is both the expected spin box limit and the base for the
// out-of-range attempt.
struct TimePanelCase {
    const char *library;
    const char *caption;
    const char *label;
    int maximum;
};

// TimeLimit's caption and label name Keep: that is how the module labels itself.
const TimePanelCase kTimePanels[] = {
    {"proc_demand", "Require Settings", "Require time (ms):", 10000},
    {"proc_maxtime", "Keep Settings", "Keep time (ms):", 60000},
    {"proc_stretch", "Extend Settings", "Extend time (ms):", 10000},
    {"proc_hold", "Keep Settings", "Keep time (ms):", 10000},
};

// Holds no library, because each test loads its own; only the QApplication is common.
class PulseControlPanels : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

} // namespace

TEST_F(PulseControlPanels, TimePanelsShowTheirControlsAndWriteTheTime)
{
    for (const TimePanelCase &c : kTimePanels) {
        // Names the failing row. A failed ASSERT leaves the whole test, so the rows after it do
        // not run.
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        QWidget details;
        details.resize(738, 185);
        ModuleInstance m(lib);
        m.open("250");
        lib.show(m.record, &details);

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
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), c.maximum);
        EXPECT_EQ(spin->singleStep(), 10);
        EXPECT_EQ(spin->value(), 250);

        spin->stepUp();
        EXPECT_EQ(m.save(), "260") << "a change writes the time at once";
        // QSpinBox clamps what setValue is given: for a maximum of 10000, 10005 becomes 10000, and
        // that is what the module must store.
        spin->setValue(c.maximum + 5);
        EXPECT_EQ(m.save(), std::to_string(c.maximum)) << "taken within the range";

        lib.hide(m.record);
        EXPECT_TRUE(box.isNull());
        // findChildren searches recursively, so this also catches a label or spin box parented
        // straight to the window, which the box check alone would miss.
        EXPECT_TRUE(details.findChildren<QWidget *>().isEmpty()) << "hide leaves nothing behind";

        // Shown again, the panel starts from the current time.
        lib.show(m.record, &details);
        box = OnlyGroupBox(details);
        ASSERT_TRUE(box);
        // The clamped maximum was the last value written, so neither the opened 250 nor the
        // stepped 260 may come back.
        EXPECT_EQ(box->findChild<QSpinBox *>()->value(), c.maximum);
        lib.hide(m.record);
    }
}

TEST_F(PulseControlPanels, BpmPulsePanelTicksPulseOnReset)
{
    ModuleLibrary lib("proc_tempotick");
    QWidget details;
    ModuleInstance m(lib);
    lib.show(m.record, &details);
    QPointer<QGroupBox> box = OnlyGroupBox(details);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "BPMPulse Settings");
    // The window is not resized in this test, yet the rectangle equals that of the time panels:
    // the box does not take its size from the window.
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    const auto checks = box->findChildren<QCheckBox *>();
    ASSERT_EQ(checks.size(), 1);
    QCheckBox *check = checks.front();
    EXPECT_EQ(check->text(), "Pulse on reset");
    EXPECT_EQ(check->pos(), QPoint(8, 20));
    EXPECT_EQ(check->width(), 120);
    // Nothing was opened before show, so this is the state a new instance starts with.
    EXPECT_TRUE(check->isChecked());

    check->setChecked(false);
    // Off is saved as empty text rather than "0", since this module reads any non-empty first
    // field, even "0", as ticked.
    EXPECT_EQ(m.save(), "");
    lib.hide(m.record);
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(details.findChildren<QWidget *>().isEmpty());

    lib.show(m.record, &details);
    ASSERT_NE(OnlyGroupBox(details), nullptr);
    // The earlier check box was destroyed by hide, so the pointer has to be fetched again from the
    // new box.
    check = OnlyGroupBox(details)->findChild<QCheckBox *>();
    EXPECT_FALSE(check->isChecked()) << "shown again from the current setting";
    // Toggles as a user would, from off to on.
    check->click();
    EXPECT_EQ(m.save(), "1");
    lib.hide(m.record);
}

#endif
