// Pulse settings panel. Needs Qt Widgets in the test executable; without it this
// file compiles to nothing and the panel goes untested here.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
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

// The fixture makes sure a QApplication exists before a test body creates its first QWidget, which
// Qt requires. lib_ is a member, so it is constructed before SetUp runs and outlives the
// ModuleInstance and the window local to each test body.
class PulsePanel : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    ModuleLibrary lib_{"in_ticker"};
};

} // namespace

TEST_F(PulsePanel, ShowBuildsTheSettingsGroupInTheGivenWindow)
{
    QWidget details;
    details.resize(738, 185);
    ModuleInstance m(lib_);
    m.open("250");
    lib_.show(m.record, &details);

    QGroupBox *box = OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Pulse Settings");
    // In the 738 by 185 window this leaves 738 - 4 - 728 = 6 pixels at the right and 185 - 4 - 176
    // = 5 below.
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));

    const auto labels = box->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "Pulse delay (ms):");
    EXPECT_EQ(labels.front()->pos(), QPoint(8, 20));

    const auto spins = box->findChildren<QSpinBox *>();
    ASSERT_EQ(spins.size(), 1);
    QSpinBox *spin = spins.front();
    EXPECT_EQ(spin->pos(), QPoint(8, 40));
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 3600000);
    EXPECT_EQ(spin->singleStep(), 10);
    EXPECT_EQ(spin->value(), 250);
    lib_.hide(m.record);
}

TEST_F(PulsePanel, TheSpinBoxSetsTheDelayAtOnceAndHideFreesThePanel)
{
    QWidget details;
    ModuleInstance m(lib_);
    lib_.show(m.record, &details);
    // QPointer turns null when its object is destroyed, so the check after hide proves that the
    // box is deleted within the call, with no event loop running. The plain spin pointer dangles
    // from then on.
    QPointer<QGroupBox> box = OnlyGroupBox(details);
    ASSERT_TRUE(box);
    QSpinBox *spin = box->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    spin->setValue(1230);
    EXPECT_EQ(m.save(), "1230");
    // One single step of 10 takes 1230 to 1240, and save sees it without any apply step.
    spin->stepUp();
    EXPECT_EQ(m.save(), "1240");

    lib_.hide(m.record);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(OnlyGroupBox(details), nullptr);

    // Shown again, the panel starts from the current delay.
    lib_.show(m.record, &details);
    box = OnlyGroupBox(details);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->findChild<QSpinBox *>()->value(), 1240);
    lib_.hide(m.record);
}

#endif
