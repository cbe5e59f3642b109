// The Configuration dialog: track bars, their messages, and what OK stores.
#include "host_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>

#include "gx_common.h"
#include "shell/TformAbout.h"
#include "shell/TformConfiguration.h"

namespace {

class ConfigurationTest : public HostTest {};

TEST_F(ConfigurationTest, TheProcessingBarWarnsAwayFromTheDefaultAndRestoresIt)
{
    ClockInit(); // as the main window does at start
    TformConfiguration dialog(nullptr);
    settings->Interval = 10;
    settings->IntervalGraphics = 1;
    dialog.Load(*settings);
    EXPECT_EQ(dialog.ProcessingBar()->value(), 490);
    EXPECT_EQ(dialog.GraphicsBar()->value(), 499);
    EXPECT_EQ(dialog.IntervalMessage()->text(), "The interval is set to the default setting.");
    EXPECT_TRUE(dialog.RestoreLink()->isHidden());

    dialog.ProcessingBar()->setValue(489); // interval 11
    EXPECT_EQ(dialog.IntervalMessage()->text(),
              "Changing the interval can cause unexpected effects in existing projects.");
    EXPECT_FALSE(dialog.RestoreLink()->isHidden());
    emit dialog.RestoreLink()->linkActivated("#");
    EXPECT_EQ(dialog.ProcessingBar()->value(), 490);
    EXPECT_TRUE(dialog.RestoreLink()->isHidden());
    EXPECT_EQ(dialog.TimerDetails()->text(), "Sub timers are running in High Precision mode.");
}

TEST_F(ConfigurationTest, OkStoresCheckBoxesThenIntervalsWithTheClockStopped)
{
    TformConfiguration dialog(nullptr);
    settings->SetDefaults();
    dialog.Load(*settings);
    dialog.findChild<QCheckBox *>("Splash")->setChecked(false);
    dialog.findChild<QCheckBox *>("ShowTooltips")->setChecked(true);
    dialog.findChild<QCheckBox *>("CloseDmxBridge")->setChecked(false);
    dialog.ProcessingBar()->setValue(TformConfiguration::PositionOfInterval(25));
    dialog.GraphicsBar()->setValue(TformConfiguration::PositionOfInterval(40));

    std::vector<std::string> steps;
    dialog.Store(
        *settings,
        [&] {
            steps.push_back("stop interval=" + std::to_string(settings->Interval) +
                            " splash=" + std::to_string(settings->Splash));
        },
        [&] { steps.push_back("start interval=" + std::to_string(settings->Interval)); });
    EXPECT_EQ(steps, (std::vector<std::string>{"stop interval=10 splash=0", "start interval=25"}));
    EXPECT_EQ(settings->IntervalGraphics, 40);
    EXPECT_TRUE(settings->ShowTooltips);
    EXPECT_FALSE(settings->CloseDmxBridge);
    EXPECT_TRUE(settings->CloseBeatscan);
}

TEST_F(ConfigurationTest, PagesFollowTheListAndTheLastIsTheDriverPage)
{
    TformConfiguration dialog(nullptr);
    dialog.Load(*settings);
    dialog.show();
    ASSERT_EQ(dialog.Pages()->count(), 4);
    EXPECT_EQ(dialog.Pages()->item(3)->text(), "Smallport driver");
    dialog.Pages()->setCurrentRow(3);
    EXPECT_EQ(dialog.Stack()->currentIndex(), 3);
    auto *page = dialog.findChild<QWidget *>("DriverPage");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
}

TEST(AboutWindow, ListsQtWithItsLicence)
{
    const auto libs = TformAbout::LibrariesInUse();
    ASSERT_FALSE(libs.empty());
    EXPECT_TRUE(libs[0].name.startsWith("Qt 6"));
    EXPECT_FALSE(libs[0].licence.isEmpty());
}

} // namespace
