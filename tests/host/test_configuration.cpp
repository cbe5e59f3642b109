// The Configuration dialog: track bars, their messages, and what OK stores.
#include "host_fixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QTextBrowser>

#include "gx_common.h"
#include "shell/TformAbout.h"
#include "shell/TformConfiguration.h"

namespace {

// Adds nothing to HostTest, which supplies the settings object the dialog loads from and stores
// to.
class ConfigurationTest : public HostTest {};

TEST_F(ConfigurationTest, TheProcessingBarWarnsAwayFromTheDefaultAndRestoresIt)
{
    ClockInit(); // as the main window does at start
    TformConfiguration dialog(nullptr);
    settings->Interval = 10;
    settings->IntervalGraphics = 1;
    dialog.Load(*settings);
    // The bar runs backwards: its position is 500 minus the interval, so 10 gives 490 and 1 gives
    // 499.
    EXPECT_EQ(dialog.ProcessingBar()->value(), 490);
    EXPECT_EQ(dialog.GraphicsBar()->value(), 499);
    EXPECT_EQ(dialog.IntervalMessage()->text(), "The interval is set to the default setting.");
    // isHidden() looks at the link's own state. isVisible() would be false here in any case, as
    // the dialog is never shown.
    EXPECT_TRUE(dialog.RestoreLink()->isHidden());

    dialog.ProcessingBar()->setValue(489); // interval 11
    EXPECT_EQ(dialog.IntervalMessage()->text(),
              "Changing the interval can cause unexpected effects in existing projects.");
    EXPECT_FALSE(dialog.RestoreLink()->isHidden());
    // Emitting the signal takes the place of a mouse click on the link. The handler moves the bar
    // back to 490, and that in turn hides the link again.
    emit dialog.RestoreLink()->linkActivated("#");
    EXPECT_EQ(dialog.ProcessingBar()->value(), 490);
    EXPECT_TRUE(dialog.RestoreLink()->isHidden());
    EXPECT_EQ(dialog.TimerDetails()->text(), "Sub timers are running in High Precision mode.");
}

TEST_F(ConfigurationTest, OkStoresCheckBoxesThenIntervalsWithTheClockStopped)
{
    TformConfiguration dialog(nullptr);
    // The defaults are set first because the checks below rely on them: an interval of 10 before
    // storing, and CloseBeatscan switched on.
    settings->SetDefaults();
    dialog.Load(*settings);
    dialog.findChild<QCheckBox *>("Splash")->setChecked(false);
    dialog.findChild<QCheckBox *>("ShowTooltips")->setChecked(true);
    dialog.findChild<QCheckBox *>("CloseDmxBridge")->setChecked(false);
    // PositionOfInterval() turns an interval into a bar position, so the test can speak in
    // intervals; 25 lies at 475 and 40 at 460.
    dialog.ProcessingBar()->setValue(TformConfiguration::PositionOfInterval(25));
    dialog.GraphicsBar()->setValue(TformConfiguration::PositionOfInterval(40));

    std::vector<std::string> steps;
    // Store() takes two callbacks, one to stop the clock and one to start it. Each notes the
    // settings at the moment it is called, which makes the order of the writes visible.
    dialog.Store(
        *settings,
        [&] {
            steps.push_back("stop interval=" + std::to_string(settings->Interval) +
                            " splash=" + std::to_string(settings->Splash));
        },
        [&] { steps.push_back("start interval=" + std::to_string(settings->Interval)); });
    // At the stop the check box is already stored (splash=0) but the interval is still 10; at the
    // start it is 25. The interval therefore changes only while the clock stands still.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop interval=10 splash=0", "start interval=25"}));
    EXPECT_EQ(settings->IntervalGraphics, 40);
    EXPECT_TRUE(settings->ShowTooltips);
    EXPECT_FALSE(settings->CloseDmxBridge);
    // This box was not touched, so it must keep its default.
    EXPECT_TRUE(settings->CloseBeatscan);
}

TEST_F(ConfigurationTest, PagesFollowTheListAndTheLastIsTheDriverPage)
{
    TformConfiguration dialog(nullptr);
    dialog.Load(*settings);
    // The dialog must be shown, since isVisible() further down is true only when all parents are
    // visible too.
    dialog.show();
    ASSERT_EQ(dialog.Pages()->count(), 6);
    EXPECT_EQ(dialog.Pages()->item(3)->text(), "Smallport driver");
    EXPECT_EQ(dialog.Pages()->item(4)->text(), "DMX");
    EXPECT_EQ(dialog.Pages()->item(5)->text(), "Remote");
    dialog.Pages()->setCurrentRow(3);
    // Rows and stack pages share one numbering from 0, so choosing row 3 must bring up page 3.
    EXPECT_EQ(dialog.Stack()->currentIndex(), 3);
    auto *page = dialog.findChild<QWidget *>("DriverPage");
    ASSERT_NE(page, nullptr);
    // A stacked widget shows just its current page, so a visible driver page proves that row 3
    // leads to it.
    EXPECT_TRUE(page->isVisible());
}

TEST(AboutWindow, ListsEachLibraryWithVersionLicenceAndALinkToItsText)
{
    const auto libs = TformAbout::LibrariesInUse();
    ASSERT_FALSE(libs.empty());
    EXPECT_EQ(libs[0].name, "Qt");
    // Compared with qVersion(), the version of the Qt library loaded at run time, not the one
    // compiled against.
    EXPECT_EQ(libs[0].version, qVersion());
    for (const auto &lib : libs) {
        // Adds the library's name to a failure message from this round of the loop.
        SCOPED_TRACE(lib.name.toStdString());
        EXPECT_FALSE(lib.version.isEmpty());
        EXPECT_FALSE(lib.licence.isEmpty());
        // This looks at the real file system, so the licence texts must be installed on the
        // machine that runs the test.
        EXPECT_TRUE(QFileInfo::exists(lib.licenceFile)) << lib.licenceFile.toStdString();
    }
    TformAbout about(nullptr);
    auto *text = about.findChild<QTextBrowser *>("Libraries");
    ASSERT_NE(text, nullptr);
    // With this set, a click opens the link outside the window instead of loading the file into
    // the text browser.
    EXPECT_TRUE(text->openExternalLinks());
    const QString html = text->toHtml();
    EXPECT_TRUE(html.contains("href=\"file:///usr/share/common-licenses/LGPL-3\"")) << html.toStdString();
    EXPECT_TRUE(text->toPlainText().contains("GNU Lesser General Public License, version 3"));
    // The packaging's copyright file is linked, never shown.
    EXPECT_FALSE(text->toPlainText().contains("Upstream-Name")) << text->toPlainText().toStdString();
    // A licence whose text is not on the system says so instead of linking.
    const QString missing = TformAbout::LibrariesHtml({{"X", "1", "x", "Some Licence", "/nonexistent/LICENCE"}});
    EXPECT_FALSE(missing.contains("href"));
    EXPECT_TRUE(missing.contains("not installed"));
}

} // namespace
