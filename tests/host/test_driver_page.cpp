// The "Smallport driver" page: what it shows for each state of the driver, and
// its buttons running the real portdrv against a temporary root.
#include "host_fixture.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

#include "shell/TDriverPage.h"

namespace {

// Creates the missing directories and replaces what the file held. The text reaches the disk when
// the QFile closes at the end of the function. A failed open ends only this helper, not the
// calling test.
void Write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A root with the kernel's ppdev and a modprobe that loads it into proc/modules.
class DriverPageTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        struct utsname names {};
        // The module directory is named after the running kernel's release, so the tree matches
        // whatever machine the tests run on.
        uname(&names);
        modules_ = root_.path() + "/lib/modules/" + names.release;
        // Only the entry is needed. The page shows the path made from it, and the ppdev.ko file
        // itself is never created.
        Write(modules_ + "/modules.dep", "kernel/drivers/char/ppdev.ko:\n");
        Write(root_.path() + "/proc/modules", "");
        // The script finds the root from its own location. With -r it empties the module list; any
        // other call writes the one ppdev line over it, so loading twice still leaves a single
        // entry.
        Write(root_.path() + "/sbin/modprobe",
              "#!/bin/sh\nroot=$(dirname \"$0\")/..\n"
              "if [ \"$1\" = -r ]; then : > \"$root/proc/modules\"; "
              "else echo 'ppdev 24576 0 - Live 0x0' > \"$root/proc/modules\"; fi\n");
        // QFile creates files without the execute bit, and without it the script could not be run.
        chmod((root_.path() + "/sbin/modprobe").toLocal8Bit().constData(), 0755);
        // Kept so that TearDown can put it back, as the environment outlives the fixture.
        old_ = qgetenv("GLIMMERAX_SYSTEM_ROOT");
        qputenv("GLIMMERAX_SYSTEM_ROOT", root_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("GLIMMERAX_SYSTEM_ROOT", old_);
        HostTest::TearDown();
    }

    // What the page shows, in one line.
    static QString Shown(TDriverPage &page)
    {
        QStringList parts{page.PathLabel()->text()};
        // isHidden tells whether the label itself was hidden; isVisible would also depend on the
        // page being shown.
        if (!page.StartedLabel()->isHidden())
            parts << "Started";
        if (!page.StoppedLabel()->isHidden())
            parts << "Stopped";
        // Only enabled buttons add their text, in this fixed order, so one string comparison
        // checks captions and states together.
        for (QPushButton *b : {page.InstallAutoButton(), page.InstallManualButton(), page.RemoveButton(),
                               page.StartButton(), page.StopButton()})
            if (b->isEnabled())
                parts << b->text();
        return parts.join(" | ");
    }

    QTemporaryDir root_;
    QString modules_;
    QByteArray old_;
};

} // namespace

// Each step starts from the state the one before left, so the order counts. A manual install
// leaves the driver stopped, an auto install also starts it.
TEST_F(DriverPageTest, EachButtonRunsPortdrvAndThePageShowsTheOutcome)
{
    const QString ppdev = modules_ + "/kernel/drivers/char/ppdev.ko";
    TDriverPage page;
    page.SetInstaller(GX_BIN_DIR "/portdrv");
    page.show();
    EXPECT_EQ(Shown(page), "(portdrv.sys not found) | &Install driver (auto start) | &Install driver (manual start)");

    // The buttons are kept as pointers because their captions change: Install turns into Repair
    // once the driver is there.
    struct Step {
        QPushButton *button;
        QString shown;
    } steps[] = {
        {page.InstallManualButton(), ppdev + " | Stopped | R&epair driver (auto start) | R&epair driver (manual start) | "
                                             "&Remove driver | &Start driver"},
        {page.StartButton(), ppdev + " | Started | R&epair driver (auto start) | R&epair driver (manual start) | "
                                     "&Remove driver | S&top driver"},
        {page.StopButton(), ppdev + " | Stopped | R&epair driver (auto start) | R&epair driver (manual start) | "
                                    "&Remove driver | &Start driver"},
        {page.InstallAutoButton(), ppdev + " | Started | R&epair driver (auto start) | R&epair driver (manual start) | "
                                           "&Remove driver | S&top driver"},
        {page.RemoveButton(), "(portdrv.sys not found) | &Install driver (auto start) | &Install driver (manual start)"},
    };
    for (const Step &s : steps) {
        // Set again before each click, so that every step has to clear it by itself.
        settings->SmallPortQuery = true;
        // Read before the click, which may change the caption.
        const QString clicked = s.button->text();
        s.button->click();
        EXPECT_EQ(Shown(page), s.shown) << clicked.toStdString();
        EXPECT_FALSE(settings->SmallPortQuery) << "the start-up question comes back";
    }
}

// The file in modules-load.d makes the driver count as installed, but without modules.dep its
// module cannot be found. The page then shows the error in place of the path and offers
// installing.
TEST_F(DriverPageTest, AnInstalledDriverTheKernelLacksShowsTheError)
{
    Write(root_.path() + "/etc/modules-load.d/glimmerax-ppdev.conf", "ppdev\n");
    QFile::remove(modules_ + "/modules.dep");
    TDriverPage page;
    page.show();
    EXPECT_EQ(Shown(page), "(error 2) | &Install driver (auto start) | &Install driver (manual start)");
}

TEST_F(DriverPageTest, AMissingInstallerChangesNothingAndStillRefreshes)
{
    TDriverPage page;
    page.SetInstaller(root_.path() + "/no-such-portdrv");
    page.show();
    // Written after the page was shown, so "Stopped" can only appear through the refresh that
    // follows the click. Had an auto install really run, the page would say "Started".
    Write(root_.path() + "/etc/modules-load.d/glimmerax-ppdev.conf", "ppdev\n"); // meanwhile, by hand
    page.InstallAutoButton()->click();
    EXPECT_TRUE(Shown(page).contains("Stopped")) << Shown(page).toStdString();
}
