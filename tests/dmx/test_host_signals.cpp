// Signals that end the real host (headless): SIGHUP and SIGTERM end it as a
// normal exit does, closing its companions; a closed standard error (SIGPIPE)
// does not end the show.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the real host with a fake bridge companion, ends it by a signal and checks how it went:
// the exit status, the companion's log and, in the last test, the files of a keyboard light. The
// companion's log shows whether the host asked it to close, so that is read before TearDown sends
// a close request of its own. POSIX leaves the declaration of environ to the program; posix_spawn
// needs it to hand on the environment, private settings included.
extern char **environ;

#include "dmx_support.h"
#include "gx_mailbox.h"

using namespace gxtest;

namespace {

class HostSignals : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.FakeCompanion("dmxbridge", "TfDmxBridge", "DmxBridge");
        home.Settings("Glimmerax", {{"LaunchDmxBridge", "1"}, {"CloseDmxBridge", "1"}});
    }
    // Ends a companion that is still there and waits until its receiver is gone, so that the next
    // host does not find it. The signal loop calls this between rounds too, so it must work more
    // than once in a test.
    void TearDown() override
    {
        gx::mailbox::PostToClass("TfDmxBridge", {gx::mailbox::kCloseMessage, 0, 0});
        WaitFor([] { return !gx::mailbox::ReceiverExists("TfDmxBridge"); }, 5000);
    }
    // Waits for the log because the companion is a process of its own and may write the line after
    // the host has ended.
    bool CompanionClosed()
    {
        return WaitFor([&] { return folder.Log("dmxbridge").contains("WM_CLOSE"); });
    }

    PrivateHome home;
    ProgramFolder folder;
};

} // namespace

TEST_F(HostSignals, SighupAndSigtermEndTheShowAndCloseTheCompanions)
{
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        Child host;
        host.Start(folder.Host(), {"--headless"});
        ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
        ASSERT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").contains("listening"); }));
        ASSERT_TRUE(host.End(signal));
        EXPECT_EQ(host.ExitCode(), 0) << host.Output().toStdString();
        EXPECT_TRUE(host.Output().contains("glimmerax: stopping")) << host.Output().toStdString();
        EXPECT_TRUE(CompanionClosed()) << "the host ended without closing the bridge";
        TearDown();
        // SetUp runs once for each test, so the second signal's round has to put the companion in
        // place itself.
        folder.FakeCompanion("dmxbridge", "TfDmxBridge", "DmxBridge");
    }
}

TEST_F(HostSignals, AClosedStandardErrorDoesNotEndTheShow)
{
    // As `glimmerax --headless 2>&1 | head -1`: the reader goes after one line.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    // The host must not hold a read end of its own pipe: while one is open anywhere, writing to it
    // does not fail.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray program = QFile::encodeName(folder.Host());
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--headless"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read() returns 0 if the host ends without a newline, and
    // the loop below stops.
    close(out[1]);
    std::string first;
    char c = 0;
    // One byte at a time, so nothing after the first line is taken.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        first += c;
    // Closes the last read end. From here on a write by the host raises SIGPIPE, which by default
    // ends a process.
    close(out[0]);
    EXPECT_NE(first.find("glimmerax"), std::string::npos) << first;
    EXPECT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").contains("listening"); }));
    // The next line the host writes ("stopping") meets the closed pipe.
    ::kill(pid, SIGTERM);
    int status = 0;
    // waitpid gives 0 while the host runs and its pid once, when it has ended. WaitFor stops at
    // that first success, so status is filled exactly once.
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 15000));
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(CompanionClosed()) << "the host ended without closing the bridge";
}

TEST_F(HostSignals, SigtermGivesTheKeyboardLightsTheirTriggersBack)
{
    // A lit Num Lock light that follows its key; a Switch (off) drives it dark.
    QTemporaryDir root;
    const QString led = root.path() + "/sys/class/leds/input3::numlock";
    QDir().mkpath(led);
    const auto write = [](const QString &file, const QByteArray &text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(led + "/brightness", "1\n");
    // The kernel's format: all triggers in one line, the active one in brackets.
    write(led + "/trigger", "none kbd-scrolllock [kbd-numlock] kbd-capslock\n");
    const auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray oldRoot = qgetenv("GLIMMERAX_SYSTEM_ROOT");
    // Set only around Start(): the host gets its copy of the environment there, and this process
    // goes back to the old value.
    qputenv("GLIMMERAX_SYSTEM_ROOT", QFile::encodeName(root.path()));
    const QString desktop =
        WriteDesktop(folder.Path() + "/lights.gxd", {{"in_toggle.dll", "", {{1, 1}}, 1}, {"out_kbdleds.dll", "", {}, 0}});
    Child host;
    host.Start(folder.Host(), {"--headless", desktop});
    qputenv("GLIMMERAX_SYSTEM_ROOT", oldRoot);
    ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
    ASSERT_TRUE(WaitFor([&] { return read(led + "/brightness") == "0"; })) << host.Output().toStdString();
    // These are plain files, so they hold just what the host wrote last. With the trigger at
    // "none" the key no longer drives the light.
    EXPECT_EQ(read(led + "/trigger"), "none");
    ASSERT_TRUE(host.End(SIGTERM));
    EXPECT_EQ(host.ExitCode(), 0) << host.Output().toStdString();
    // The name that stood in brackets, written back without them and in place by the time the host
    // has ended.
    EXPECT_EQ(read(led + "/trigger"), "kbd-numlock") << "the light follows Num Lock again";
}
