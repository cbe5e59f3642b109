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

TEST(Headless, CorruptDesktopIsReportedAndTheHostKeepsRunning)
{
    QTemporaryDir home;
    const QString file = home.path() + "/bad.gxd";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Glimmerax|9.9\r\n0\r\n");
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(headlessEnv(home.path()));
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", file});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    while (!err.contains("running") && p.waitForReadyRead(10000))
        err += p.readAll();
    EXPECT_TRUE(err.contains("Corrupt file: invalid file format!")) << err.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}
