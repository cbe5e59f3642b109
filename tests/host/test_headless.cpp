// The real program, headless: a desktop named on the command line runs pass
// after pass (a Level's value reaches a plain TCP client through a
// NetworkServer, and lights a lamp on the emulated parallel port), a corrupt
// desktop is reported without stopping the show, and a signal stops the
// program cleanly. Also: the shipped demo desktop opens whole.
#include "desktop/TConnector.h"
#include "desktop/TModule.h"
#include "desktop/WireShape.h"
#include "host_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "engine/TProcessingClock.h"
#include "reserved_port.h"
#include "shell/THeadless.h"
#include "shell/TformGlimmerax.h"
#include "engine/THostRequests.h"
#include "show/ProgramFiles.h"
#include "show/TProgramStore.h"
#include "show/TShowSession.h"
#include "show/TDesktopDocument.h"

namespace {

// The longest a single wait may take. The loops end as soon as what they wait for is there, so
// only a failing test uses all of it.
constexpr int kDeadlineMs = 20000;

// Writes a settings file below home and returns an environment that makes the program use it, so a
// run neither reads nor changes the user's own settings.
QProcessEnvironment headlessEnv(const QString &home)
{
    // Companion programs are not these tests' business.
    QSettings settings(home + "/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
    settings.setValue("LaunchBeatscan", 0);
    settings.setValue("LaunchDmxBridge", 0);
    // The file must be on disk before the program starts. One test also reads it back to compare.
    settings.sync();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QSettings looks for its files below this folder, so the program finds
    // Glimmerax/Glimmerax.conf as written above.
    env.insert("XDG_CONFIG_HOME", home);
    env.remove("QT_QPA_PLATFORM"); // --headless must choose offscreen itself
    // Without a display the run can succeed only if no window system is needed.
    env.remove("DISPLAY");
    return env;
}

// Connects to the server on loopback and reads its value units until `channel`
// carries `value`; false when the deadline passes first.
bool ChannelReaches(uint16_t port, int channel, uint16_t value)
{
    // Close-on-exec keeps the socket out of programs started from the test.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool reached = false;
    // There is no second try: a refused connection gives false at once. The server must be
    // listening already, so the caller waits for the program's start line first.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        QElapsedTimer timer;
        timer.start();
        // TCP is a stream without unit borders, so a unit may arrive in two pieces. All bytes are
        // kept and next moves on by whole units only.
        std::string bytes;
        size_t next = 0; // the first unit not yet looked at
        while (!reached && timer.elapsed() < kDeadlineMs) {
            pollfd p{fd, POLLIN, 0};
            // The short wait lets the loop look at the deadline even when the server sends
            // nothing.
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break; // the server went
            bytes.append(chunk, static_cast<size_t>(n));
            // With 10 bytes received, the units at 0 and 4 are read and next stops at 8; the last
            // 2 bytes wait for the rest of their unit.
            for (; next + 4 <= bytes.size(); next += 4) {
                // As plain char, bytes from 128 up could turn negative and spoil both comparisons.
                const auto *u = reinterpret_cast<const unsigned char *>(bytes.data() + next);
                // Byte 0 is the channel, bytes 2 and 3 the value with the low byte first: 1234
                // arrives as 210 and 4, as 210 + 4 * 256 = 1234. Once found, a match is kept even
                // if a later unit in the same chunk differs.
                reached = reached || (u[0] == channel && (u[2] | u[3] << 8) == value);
            }
        }
    }
    ::close(fd);
    return reached;
}

} // namespace

TEST(Headless, ValuesFlowPassAfterPassUntilASignalStopsTheProgram)
{
    const gxtest::ReservedPort port;
    // The number goes into the desktop file as the server's port, so a 0 would make the rest
    // pointless.
    ASSERT_NE(port.Number(), 0);
    // Level (1234) -> NetworkServer input 1, then the server's link section.
    const QString modules = QString("Glimmerax|1.0\r\n2\r\n"
                                    "in_fader.dll|10|10|1|||,||1234,0\r\n"
                                    "out_netsend.dll|10|100|2|||,||%1,,127.0.0.1\r\n"
                                    "1\r\n1|1\r\n")
                                .arg(port.Number());
    const struct {
        const char *name;
        // Completes the module text above, which ends before the link section of the second
        // module. "0" means that the server has no links of its own.
        QString serverLinks;
        QStringList messages; // what loading reports
        int signal;
    } cases[] = {
        {"stopped by SIGTERM", "0\r\n", {}, SIGTERM},
        {"stopped by SIGINT", "0\r\n", {}, SIGINT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the settings check at the end cannot be met by the file
        // an earlier run wrote.
        QTemporaryDir home;
        const QString file = home.path() + "/show.gxd";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((modules + c.serverLinks).toUtf8());
        f.close();

        QProcess p;
        // Puts stdout and stderr into one stream, so the test need not know which of them a
        // message uses.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProcessEnvironment(headlessEnv(home.path()));
        p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", file});
        ASSERT_TRUE(p.waitForStarted(kDeadlineMs));
        QByteArray out;
        // Output may come in pieces, so it is collected until the start line is there.
        // waitForReadyRead gives false at the deadline or when the program has ended, and the
        // check below then shows what it did say.
        while (!out.contains("headless;") && p.waitForReadyRead(kDeadlineMs))
            out += p.readAll();
        ASSERT_TRUE(out.contains("running " + file.toUtf8() + " (2 modules) headless")) << out.toStdString();
        QStringList reported;
        // What remains besides the start line is what loading reported; both cases expect nothing.
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("glimmerax: ") && !line.contains("headless;"))
                reported << QString::fromUtf8(line);
        EXPECT_EQ(reported, c.messages);

        EXPECT_TRUE(ChannelReaches(port.Number(), 1, 1234)) << "the Level's value never reached the client";

        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        // The signal only asks the program to stop; the exit status can be read after it has
        // ended.
        ASSERT_TRUE(p.waitForFinished(kDeadlineMs));
        out += p.readAll();
        // A program that leaves SIGTERM or SIGINT to the default action is ended by it, which Qt
        // reports as CrashExit.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        // Settings are written at a clean stop.
        QSettings q(home.path() + "/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
        // headlessEnv does not write this key, so finding it shows that the program saved its
        // settings. A missing key would read as 0.
        EXPECT_EQ(q.value("Interval").toInt(), 10);
    }
}

TEST(Headless, ALevelLightsALampOnTheEmulatedParallelPort)
{
    QTemporaryDir home, port;
    const QString file = home.path() + "/lamps.gxd";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Level (full) -> ParallelPort on LPT1, input 1 (pin 2, data bit 0).
    f.write("Glimmerax|1.0\r\n2\r\n"
            "in_fader.dll|10|10|1|||,||5119,0\r\n"
            "out_lamps.dll|10|100|2|||,||,1\r\n"
            "1\r\n1|1\r\n0\r\n");
    f.close();
    QProcessEnvironment env = headlessEnv(home.path());
    // Names the folder for the emulated port, whose registers then appear in the file parport0.
    env.insert("GLIMMERAX_PARPORT_EMU", port.path());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", file});
    ASSERT_TRUE(p.waitForStarted(kDeadlineMs));

    QFile registers(port.path() + "/parport0");
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    // The file may not be there yet or may still hold the state before the first lit pass, so it
    // is opened again in each round until bit 0 of the data byte is set.
    while (timer.elapsed() < kDeadlineMs) {
        if (registers.open(QIODevice::ReadOnly)) {
            bytes = registers.read(3);
            registers.close();
            if (bytes.size() == 3 && (bytes[0] & 1))
                break;
        }
        // Doubles as the pause of 50 ms between two looks at the file.
        p.waitForFinished(50); // also notices an early end
        if (p.state() == QProcess::NotRunning)
            break;
    }
    // Fewer than 3 bytes means the registers never appeared; the program's output then tells why.
    ASSERT_EQ(bytes.size(), 3) << p.readAll().toStdString();
    // The whole byte is compared, so a lamp lit on another data pin fails too.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x01) << "pin 2 lit, the unwired data pins off";
    // The third byte is the control register. The port inverts its bits 0, 1 and 3, so 1 + 2 + 8 =
    // 0x0B stands for all four pins low.
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 0x0B) << "the unwired control pins off";

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(kDeadlineMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST(Headless, HelpListsTheOptions)
{
    QProcess p;
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--help"});
    ASSERT_TRUE(p.waitForFinished(kDeadlineMs));
    // Only stdout is read, so help printed to stderr would fail the test.
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains("--headless"));
    EXPECT_TRUE(out.contains("/M"));
}

namespace {
// How a run ended: the program's own exit code, or -1 if it had to be killed at the time limit and
// -2 if it crashed.
struct ProgramRun {
    int exitCode;
    QByteArray output;
};
// Runs the program to its end with the arguments, in a folder, with an environment.
ProgramRun runToEnd(const QStringList &arguments, const QString &folder, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QString(GX_BIN_DIR) + "/glimmerax", arguments);
    if (!p.waitForFinished(30000)) {
        // Killing does not wait, so the second wait lets the process end before the QProcess is
        // destroyed and its last output is read.
        p.kill();
        p.waitForFinished();
        return {-1, p.readAll() + "[did not end]"};
    }
    // exitCode() has no meaning after a crash, so -2 takes its place and cannot be taken for a
    // status the test expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2, p.readAll()};
}
} // namespace

TEST(Headless, AMissingOrHalfLoadedDesktopEndsWithStatus1)
{
    QTemporaryDir home;
    // An ASSERT in here leaves only the lambda, not the test. The QFile closes as the lambda
    // returns, so the text is on disk before the program reads it.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(home.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The header names format 2.0, which must be refused although the rest is an empty desktop.
    write("newer.gxd", "Glimmerax|2.0\r\n0\r\n");
    // The format is right, but the one module needs an extension that is not installed. Headless,
    // such a half-loaded desktop is an error as well.
    write("needs.gxd", "Glimmerax|1.0\r\n1\r\nin_not_installed.dll|1|1|1||||\r\n0\r\n");
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"newer.gxd", "Corrupt file: invalid file format!"},
        {"needs.gxd", "depends on the \"in_not_installed.dll\" extension"},
        {"nowhere.gxd", "The desktop file was not found:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The names are relative, so they are found through the working folder that runToEnd sets.
        const ProgramRun r = runToEnd({"--headless", c.file}, home.path(), headlessEnv(home.path()));
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(c.message)) << r.output.toStdString();
        // The start line must not appear, as no show may begin with a desktop that did not load
        // whole.
        EXPECT_FALSE(r.output.contains("running")) << r.output.toStdString();
    }
    // Both places a relative name is looked for are named.
    const ProgramRun r = runToEnd({"--headless", "nowhere.gxd"}, home.path(), headlessEnv(home.path()));
    // First the working folder, then the program's own folder.
    EXPECT_TRUE(r.output.contains((home.path() + "/nowhere.gxd").toUtf8())) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains((QString(GX_BIN_DIR) + "/nowhere.gxd").toUtf8())) << r.output.toStdString();
}

TEST(Headless, AFileSizeLimitMakesWritesFailWithoutEndingTheProgram)
{
    QTemporaryDir home;
    // This call also creates the settings file, which the test then reads to have its bytes from
    // before the run.
    const QProcessEnvironment env = headlessEnv(home.path());
    QFile settingsFile(home.path() + "/Glimmerax/Glimmerax.conf");
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray storedSettings = settingsFile.readAll();
    settingsFile.close();

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    // The modifier runs in the child process just before the program takes over, so the limit does
    // not touch the test itself.
    p.setChildProcessModifier([] {
        const rlimit none{0, 0}; // no file may grow at all
        // At this limit a write that would make a file longer raises SIGXFSZ, and fails with EFBIG
        // if the signal is ignored. The output still arrives, since a pipe is not subject to the
        // limit.
        setrlimit(RLIMIT_FSIZE, &none);
    });
    // No desktop is named here: the run starts without one and stays up until the signal.
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless"});
    ASSERT_TRUE(p.waitForStarted(kDeadlineMs));
    QByteArray out;
    while (!out.contains("headless;") && p.waitForReadyRead(kDeadlineMs))
        out += p.readAll();
    ASSERT_TRUE(out.contains("headless;")) << out.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(kDeadlineMs));
    out += p.readAll();
    // SIGXFSZ ends a process by default, which would show as a crash here. A normal exit means the
    // failed writes were only failures.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // Writing the settings at the end failed; the file is as it was.
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    // Saving must not empty or shorten the old file when the new contents cannot be written.
    EXPECT_EQ(settingsFile.readAll(), storedSettings);
}

TEST(Headless, ARelativeNameIsLookedUpInTheCurrentFolderFirst)
{
    QTemporaryDir home;
    // The copy has another name than the demo, and the start line gives the full path, so the
    // check shows which folder the file came from.
    ASSERT_TRUE(QFile::copy(QString(GX_BIN_DIR) + "/desktop/demo.gxd", home.path() + "/mine.gxd"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(headlessEnv(home.path()));
    p.setWorkingDirectory(home.path());
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", "mine.gxd"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    while (!err.contains("running") && p.waitForReadyRead(10000))
        err += p.readAll();
    // The count in brackets belongs to the shipped demo and has to change with it.
    EXPECT_TRUE(err.contains("running " + (home.path() + "/mine.gxd (20 modules)").toUtf8())) << err.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

class ShippedDesktop : public HostTest {};

TEST_F(ShippedDesktop, TheDemoOpensWithEveryModuleItListsAndRuns)
{
    const QString demo = QString(GX_BIN_DIR) + "/desktop/demo.gxd";
    QFile f(demo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.readLine();
    // The header line was read just before, so this is the second one. The expected count comes
    // from the file itself and stays right when the demo changes.
    const int listed = f.readLine().trimmed().toInt(); // line 2: the module count
    ASSERT_GT(listed, 0);
    TformGlimmerax window(TestAppDir());
    // Paused before opening, so no pass runs on its own and the single Tick() below is the one
    // under test.
    window.Session().Clock().SetPaused(true);
    window.Session().Document().OpenDesktop(demo);
    EXPECT_EQ(window.Desktop()->Count(), listed);
    window.Session().Tick();
    // Loading and the pass must both stay silent; a failure prints the messages.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(window.StatusPanels().Text(0), "");
}

TEST_F(ShippedDesktop, EveryDemoKeepsItsPanelsApartAndItsWiresOnTheCanvas)
{
    for (const char *name : {"demo.gxd", "dmx.gxd", "sound.gxd"}) {
        SCOPED_TRACE(name);
        // Each demo gets a window of its own, so no module of the one before can be in the way.
        TformGlimmerax window(TestAppDir());
        window.Session().Clock().SetPaused(true);
        window.Session().Document().OpenDesktop(QString(GX_BIN_DIR) + "/desktop/" + name);
        const std::vector<TModule *> &modules = window.Desktop()->Modules();
        ASSERT_FALSE(modules.empty());
        // j starts after i, so each pair is compared once and no module with itself.
        for (size_t i = 0; i < modules.size(); ++i)
            for (size_t j = i + 1; j < modules.size(); ++j)
                EXPECT_FALSE(modules[i]->geometry().intersects(modules[j]->geometry()))
                    << modules[i]->Title().toStdString() << " lies on " << modules[j]->Title().toStdString();
        int wires = 0;
        for (TModule *m : modules)
            for (int o = 1; o <= m->OutputCount(); ++o) {
                // Outputs count from 1 up to and including OutputCount(). The result may be null,
                // and an output without a wire has no target to ask.
                TOutput *out = m->Output(o);
                if (!out || !out->Connected())
                    continue;
                ++wires;
                // A wire end is given relative to its module, so adding the module's position
                // makes it a canvas point.
                const QPointF from = m->pos() + out->WireEnd();
                const QPointF to = out->Target()->pos() + out->TargetPort()->WireEnd();
                // The curve can swing out beyond its two ends, so the bounds of the whole curve
                // are tested and not just the end points.
                const QRectF bounds = WireShape::Curve(from, to).boundingRect();
                EXPECT_GE(bounds.top(), 0) << "a wire from " << m->Title().toStdString() << " runs off the top";
                EXPECT_GE(bounds.left(), 0) << "a wire from " << m->Title().toStdString() << " runs off the left";
            }
        // Without this a demo that lost all its wires would pass, as the loop would have had
        // nothing to check.
        EXPECT_GT(wires, 0);
    }
}

TEST(Headless, WithoutADisplayTheWindowedProgramSaysSoInOneLine)
{
    QTemporaryDir home;
    QProcessEnvironment env = headlessEnv(home.path());
    // headlessEnv has taken out DISPLAY and QT_QPA_PLATFORM already. Without this one too, Qt
    // could still open a window under Wayland.
    env.remove("WAYLAND_DISPLAY");
    const ProgramRun r = runToEnd({}, home.path(), env);
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    // The whole output is compared, so a further line from Qt or the program would fail the test
    // as well.
    EXPECT_EQ(r.output, "glimmerax: no display: set DISPLAY or use --headless\n");
    // Asking for X11 by name without a DISPLAY is the same.
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Naming the platform must not get round the check for a display; only the status is tested
    // here.
    EXPECT_EQ(runToEnd({}, home.path(), env).exitCode, 1);
}

// A headless run in-process, as main starts it: the show runs pass after pass
// with its desktop view as the only window; no main window, menus or manager
// windows are made.
class HeadlessRun : public HostTest {};

TEST_F(HeadlessRun, RunsTheShowWithTheDesktopViewAsItsOnlyWindow)
{
    QTemporaryDir home;
    const QString file = home.path() + "/level.gxd";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Glimmerax|1.0\r\n1\r\nin_fader.dll|10|10|1|||,||1234,0\r\n0\r\n");
    f.close();
    // Two programs beside it; a program request steps to the second one.
    ProgramFiles::WriteLines(ProgramFiles::ProgramListFileName(file), {"", "0", "1"});
    ProgramFiles::WriteLines(ProgramFiles::ProgramFileName(file, 0), {"First|0"});
    ProgramFiles::WriteLines(ProgramFiles::ProgramFileName(file, 1), {"Second|0"});
    // The requests are one object shared by the whole process, so anything left by another test is
    // cleared before the run.
    THostRequests::Instance().Reset();

    THeadless run(TestAppDir());
    ASSERT_TRUE(run.Open(file));
    TDesktopView *view = run.Session().Desktop();
    EXPECT_EQ(view->Count(), 1);
    QStringList windows;
    // The fixture's own desktop widget also counts as a top-level widget in this process and is
    // left out.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != desktop.get())
            windows << w->metaObject()->className();
    // The names are joined into one text, so a failure lists the windows that should not be there.
    EXPECT_EQ(windows.join(", ").toStdString(), "TDesktopView");

    // The clock drives the pass, and the tick serves program requests, with
    // nothing shown.
    TProgramStore &programs = run.Session().Programs();
    EXPECT_EQ(programs.CurrentProgramName(), "First");
    // Programs count from 0, so 1 asks for "Second". The request is only stored here; a later tick
    // has to pick it up.
    THostRequests::Instance().Program = {true, 1, false};
    QElapsedTimer timer;
    timer.start();
    // Both must happen, in either order: three passes and the change of program. The clock needs
    // the event loop, so nothing would move without processEvents.
    while ((view->Patch().PassCount() < 3 || programs.CurrentProgramName() != "Second")
           && timer.elapsed() < kDeadlineMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(view->Patch().PassCount(), 3u);
    EXPECT_EQ(programs.CurrentProgramName(), "Second");
    // Nobody sees the ports: the pass keeps no values for their display.
    EXPECT_FALSE(view->Shown());
    ASSERT_EQ(view->Modules().size(), 1u);
    // The pass does run, as the count above shows, but with no one looking the output's stored
    // value stays at 0.
    EXPECT_EQ(view->Modules()[0]->Output(1)->Value(), 0) << "the Level's 1234 was kept for a display";
    // Leaves no request behind for the tests that run after this one in the same process.
    THostRequests::Instance().Reset();
}
