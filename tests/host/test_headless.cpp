// The real program, headless: runs a desktop until SIGTERM, then stops cleanly.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {
QProcessEnvironment headlessEnv(const QString &home)
{
    // Companion programs are not these tests' business.
    QSettings settings(home + "/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
    settings.setValue("LaunchBeatscan", 0);
    settings.setValue("LaunchDmxBridge", 0);
    settings.sync();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home);
    env.remove("QT_QPA_PLATFORM"); // --headless must choose offscreen itself
    env.remove("DISPLAY");
    return env;
}
} // namespace

TEST(Headless, RunsADesktopUntilTerminatedAndExitsCleanly)
{
    QTemporaryDir home;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(headlessEnv(home.path()));
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", QString(GX_BIN_DIR) + "/desktop/demo.gxd"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    while (!err.contains("running") && p.waitForReadyRead(10000))
        err += p.readAll();
    ASSERT_TRUE(err.contains("running")) << err.toStdString();
    EXPECT_TRUE(err.contains("demo.gxd (20 modules)")) << err.toStdString();
    // Let it run a few passes, then stop it as a service manager would.
    p.waitForFinished(500);
    ASSERT_EQ(p.state(), QProcess::Running) << "stopped on its own: " << (err + p.readAll()).toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    err += p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("Corrupt")) << err.toStdString();
    EXPECT_FALSE(err.contains("depends on")) << err.toStdString();
    // Settings are written at a clean stop.
    QSettings q(home.path() + "/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
    EXPECT_EQ(q.value("Interval").toInt(), 10);
}

TEST(Headless, HelpListsTheOptions)
{
    QProcess p;
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains("--headless"));
    EXPECT_TRUE(out.contains("/M"));
}

namespace {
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
        p.kill();
        p.waitForFinished();
        return {-1, p.readAll() + "[did not end]"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2, p.readAll()};
}
} // namespace

TEST(Headless, AMissingOrHalfLoadedDesktopEndsWithStatus1)
{
    QTemporaryDir home;
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(home.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("newer.gxd", "Glimmerax|2.0\r\n0\r\n");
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
        const ProgramRun r = runToEnd({"--headless", c.file}, home.path(), headlessEnv(home.path()));
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(c.message)) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains("running")) << r.output.toStdString();
    }
    // Both places a relative name is looked for are named.
    const ProgramRun r = runToEnd({"--headless", "nowhere.gxd"}, home.path(), headlessEnv(home.path()));
    EXPECT_TRUE(r.output.contains((home.path() + "/nowhere.gxd").toUtf8())) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains((QString(GX_BIN_DIR) + "/nowhere.gxd").toUtf8())) << r.output.toStdString();
}

TEST(Headless, ARelativeNameIsLookedUpInTheCurrentFolderFirst)
{
    QTemporaryDir home;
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
    EXPECT_TRUE(err.contains("running " + (home.path() + "/mine.gxd (20 modules)").toUtf8())) << err.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(Headless, WithoutADisplayTheWindowedProgramSaysSoInOneLine)
{
    QTemporaryDir home;
    QProcessEnvironment env = headlessEnv(home.path());
    env.remove("WAYLAND_DISPLAY");
    const ProgramRun r = runToEnd({}, home.path(), env);
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_EQ(r.output, "glimmerax: no display: set DISPLAY or use --headless\n");
    // Asking for X11 by name without a DISPLAY is the same.
    env.insert("QT_QPA_PLATFORM", "xcb");
    EXPECT_EQ(runToEnd({}, home.path(), env).exitCode, 1);
}
