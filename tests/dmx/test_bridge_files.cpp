// The bridge's settings file: stored whole on a full disk (the old file stays),
// and a FIFO in its place neither blocks the bridge nor is read.
#include <QDir>
#include <QFile>
#include <QSettings>

#include <csignal>
#include <sys/stat.h>

#include "dmx_support.h"
#include "small_tmpfs.h"

using namespace gxtest;

namespace {

const QString kBridgeProgram = QString(GX_BIN_DIR) + "/dmxbridge";

QByteArray bytesOf(const QString &file)
{
    // The marker keeps a file that cannot be opened apart from an empty one, so a lost settings
    // file shows up in a comparison.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(BridgeFiles, SavedSettingsOnAFullDiskLeaveTheOldFileAndSaySo)
{
    PrivateHome home;
    SmallTmpfs disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Only the settings move to the small disk; the runtime directory stays in home. This has to
    // come before the bridge starts, as the child inherits the variable then.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Path()));
    const QString file = disk.Path("Glimmerax/DmxBridge.conf");
    {
        // QSettings writes its values out when it is destroyed, so the block ends before the file
        // is read and the disk filled.
        QSettings q(file, QSettings::IniFormat);
        q.setValue("OutputUniverse", "5");
        q.setValue("InputUniverse", "6");
    }
    const QByteArray before = bytesOf(file);
    ASSERT_TRUE(before.contains("OutputUniverse=5"));
    ASSERT_GT(disk.Fill(), 0);

    Child bridge;
    bridge.Start(kBridgeProgram, {"--save", "--output-universe", "77", "--input-universe", "78", "--ola-port", "9999"});
    EXPECT_TRUE(bridge.WaitForOutput("could not be stored")) << bridge.Output().toStdString();
    EXPECT_TRUE(bridge.Output().contains("No space left on device")) << bridge.Output().toStdString();
    EXPECT_TRUE(bridge.End(SIGTERM));
    qputenv("XDG_CONFIG_HOME", config);
    // Comparing all bytes also catches a file that was cut short or partly rewritten.
    EXPECT_EQ(bytesOf(file), before);
}

TEST(BridgeFiles, AFifoInPlaceOfTheSettingsIsNotReadAndTheBridgeRuns)
{
    PrivateHome home;
    QDir().mkpath(home.Config() + "/Glimmerax");
    const QString file = home.Config() + "/Glimmerax/DmxBridge.conf";
    // Opening a FIFO for reading blocks until a writer appears, and none does here. A bridge that
    // simply opened its settings would hang and never reach the listening state awaited below.
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    Child bridge;
    bridge.Start(kBridgeProgram, {"--save"});
    EXPECT_TRUE(bridge.WaitForOutput("not a regular file")) << bridge.Output().toStdString();
    EXPECT_TRUE(WaitFor([] { return BridgeListening(); })) << "the bridge runs on its defaults";
    EXPECT_TRUE(bridge.End(SIGTERM));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "--save did not replace the FIFO";
}
