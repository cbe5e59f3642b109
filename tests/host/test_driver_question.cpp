// The start-up question about the port driver, with the Linux meaning of "not
// running": a parallel port exists and ppdev is not loaded. The machine is a
// temporary system root.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

#include "engine/TMessages.h"
#include "shell/TDriverPage.h"
#include "shell/TDriverQuestion.h"

namespace {

// Dialogs that answer every question with Yes and note it.
class YesDialogs : public TMessageDialogs {
public:
    void Show(const QString &, const QString &, TMessageIcon) override {}
    bool Confirm(const QString &caption, const QString &text, bool) override
    {
        asked << caption + ": " + text;
        return true;
    }
    TSaveAnswer AskSave(const QString &, const QString &) override { return TSaveAnswer::Discard; }
    QStringList asked;
};

// Builds a small machine in a temporary directory and makes the driver check look there through
// GLIMMERAX_SYSTEM_ROOT. Tests change its files to add a port or load ppdev, then call ask(),
// which returns whether the question was put and counts how often the driver page was opened.
class DriverQuestionTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        oldRoot_ = qgetenv("GLIMMERAX_SYSTEM_ROOT");
        oldEmu_ = qgetenv("GLIMMERAX_PARPORT_EMU");
        qputenv("GLIMMERAX_SYSTEM_ROOT", QFile::encodeName(root_.path()));
        // A value inherited from the caller's environment must not influence the check.
        qunsetenv("GLIMMERAX_PARPORT_EMU");
        // The starting point has the module lp loaded but not ppdev, and no port until port() is
        // called.
        write("/proc/modules", "lp 20480 0 - Live 0x0\n");
    }
    void TearDown() override
    {
        qputenv("GLIMMERAX_SYSTEM_ROOT", oldRoot_);
        // If the variable was not set before, it stays unset instead of becoming an empty one.
        if (!oldEmu_.isEmpty())
            qputenv("GLIMMERAX_PARPORT_EMU", oldEmu_);
        // A test's dialogs object is a local that is already destroyed by now, so the pointer to
        // it must be dropped before anything else can show a message.
        TMessages::SetDialogs(nullptr);
        TMessages::SetInteractive(false);
        HostTest::TearDown();
    }
    // Creates missing directories and replaces the whole file, so a second call with the same name
    // changes the machine's state.
    void write(const QString &name, const QByteArray &text) const
    {
        const QString path = root_.path() + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void port() const
    {
        write("/sys/class/parport/parport0/uevent", "");
        write("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
    }
    bool ask()
    {
        // Counts from zero at each call, so opened speaks of the latest question alone.
        opened = 0;
        return DriverQuestion::AskAtStart(*settings, "Glimmerax", [this] { ++opened; });
    }

    QTemporaryDir root_;
    QByteArray oldRoot_, oldEmu_;
    int opened = 0;
};

} // namespace

TEST_F(DriverQuestionTest, AskedOnlyWhenAPortExistsAndPpdevIsNotLoaded)
{
    // Outside interactive mode the question is logged with the answer it got, here "[No]".
    const QString question = "Glimmerax: " + DriverQuestion::Text + " [No]";
    EXPECT_FALSE(ask()) << "a machine without any parallel port is not asked";
    EXPECT_TRUE(messages.isEmpty());

    port();
    // True means the question was asked, not that it was answered with Yes.
    EXPECT_TRUE(ask());
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(opened, 0) << "No opens nothing";
    EXPECT_FALSE(settings->SmallPortQuery) << "No asks again at the next start";

    write("/proc/modules", "lp 20480 0 - Live 0x0\nppdev 24576 0 - Live 0x0\n");
    messages.clear();
    EXPECT_FALSE(ask()) << "ppdev is loaded: the driver runs";
    EXPECT_TRUE(messages.isEmpty());

    // ppdev is taken out again, so the setting is the one remaining reason not to ask.
    write("/proc/modules", "lp 20480 0 - Live 0x0\n");
    settings->SmallPortQuery = true;
    EXPECT_FALSE(ask()) << "SmallPortQuery on: never asked";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DriverQuestionTest, YesOpensTheDriverPageAndADriverCommandBringsTheQuestionBack)
{
    port();
    YesDialogs yes;
    TMessages::SetDialogs(&yes);
    TMessages::SetInteractive(true);
    EXPECT_TRUE(ask());
    ASSERT_EQ(yes.asked.size(), 1);
    EXPECT_EQ(yes.asked[0], "Glimmerax: The SmallPort driver is required for using some modules, but it isn't "
                            "running.\r\n\r\nWould you like to go to the configuration dialog to adjust its settings?");
    EXPECT_EQ(opened, 1);
    // Yes turns the setting on, which silences the next start; No above left it off.
    EXPECT_TRUE(settings->SmallPortQuery);
    EXPECT_FALSE(ask()) << "not asked again";

    // Any command of the driver page turns the question back on.
    TDriverPage page;
    // /bin/true does nothing and reports success, so the command runs without touching a driver.
    page.SetInstaller("/bin/true");
    page.RunInstaller("start");
    EXPECT_FALSE(settings->SmallPortQuery);
    EXPECT_TRUE(ask());
    EXPECT_EQ(yes.asked.size(), 2);
}
