// Fade settings panel. Needs Qt Widgets in the test executable; without it this
// file compiles to nothing.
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

// Qt widgets need a QApplication before the first one is made, so the fixture ensures one before
// each test body.
class FadePanel : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    ModuleLibrary lib_{"proc_blend"};
};

} // namespace

// Follows one fade time from the settings text into the spin box, back out through save, and into
// a second panel.
TEST_F(FadePanel, ShowBuildsTheFadeTimeControlsAndHideRemovesThem)
{
    QWidget details;
    details.resize(738, 185);
    ModuleInstance m(lib_);
    m.open("2500");
    lib_.show(m.record, &details);

    // A QPointer turns null when Qt deletes its object, so the check after hide proves the box was
    // destroyed and not just made invisible.
    QPointer<QGroupBox> box = OnlyGroupBox(details);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Fade Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    const auto labels = box->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "Fade time (ms):");
    EXPECT_EQ(labels.front()->pos(), QPoint(8, 20));
    const auto spins = box->findChildren<QSpinBox *>();
    ASSERT_EQ(spins.size(), 1);
    QSpinBox *spin = spins.front();
    EXPECT_EQ(spin->pos(), QPoint(8, 40));
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 100000);
    EXPECT_EQ(spin->singleStep(), 100);
    EXPECT_EQ(spin->value(), 2500);

    // One step is 100, so 2500 becomes 2600; save is asked while the panel is still shown, so an
    // edit must reach the module at once, without waiting for hide.
    spin->stepUp();
    EXPECT_EQ(m.save(), "2600");
    spin->setValue(7);
    EXPECT_EQ(m.save(), "7");

    lib_.hide(m.record);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(OnlyGroupBox(details), nullptr);
    // Shown again, the panel starts from the current fade time.
    lib_.show(m.record, &details);
    // The 7 set in the first box must come from the module now, since that box is gone.
    ASSERT_NE(OnlyGroupBox(details), nullptr);
    EXPECT_EQ(OnlyGroupBox(details)->findChild<QSpinBox *>()->value(), 7);
    lib_.hide(m.record);
}

#endif
