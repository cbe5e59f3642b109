// WholeFile and TSettingsEdit, what every writer of the project saves through
// (portdrv's boot list and the bridge's settings among them): on a full disk
// the old file stays byte for byte and the reason is answered.
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "settings_edit.h"
#include "small_tmpfs.h"
#include "whole_file.h"

namespace {

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
std::string bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// The file gets an unusual mode and a link to it while there is still room, then one write must
// fail on the full disk and another, through the link, must succeed after space is freed.
TEST(WholeFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    SmallTmpfs disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString file = disk.Path("list.conf");
    std::string why;
    ASSERT_TRUE(WholeFile::Write(local(file), "ppdev\n", why)) << why;
    ASSERT_EQ(chmod(local(file).c_str(), 0640), 0);
    // The target is relative, so it resolves in the link's own folder.
    ASSERT_EQ(symlink("list.conf", local(disk.Path("link.conf")).c_str()), 0);
    ASSERT_GT(disk.Fill(), 0);

    EXPECT_FALSE(WholeFile::Write(local(file), std::string(10000, 'x'), why));
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
    EXPECT_EQ(bytesOf(file), "ppdev\n");
    // QDir::Files also counts a link to a file, so list.conf and link.conf are two of the three; a
    // leftover temporary file would be a fourth.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files).size(), 3) << "no temporary file left behind";

    disk.Empty();
    ASSERT_TRUE(WholeFile::Write(local(disk.Path("link.conf")), "lp\nppdev\n", why)) << why;
    EXPECT_EQ(bytesOf(file), "lp\nppdev\n") << "a link's target is written";
    EXPECT_TRUE(QFileInfo(disk.Path("link.conf")).isSymLink()) << "and the link stays a link";
    struct stat st {};
    // The mode was set by chmod before the file was replaced, so 0640 here must have been carried
    // over to the new content.
    ASSERT_EQ(stat(local(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its mode";
}

TEST(SettingsEdit, AFullDiskKeepsTheSettingsFileAndOtherKeysSurviveAnEdit)
{
    SmallTmpfs disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString file = disk.Path("Bridge.conf");
    {
        // The block ends the QSettings object, whose destructor writes the file out before the
        // edit opens it.
        QSettings q(file, QSettings::IniFormat);
        q.setValue("OutputUniverse", "5");
        // The comma inside the second entry shows whether list quoting survives: lost quotes would
        // turn two entries into three.
        q.setValue("Other/Kept", QStringList{"a", "b, c"});
    }
    TSettingsEdit edit(file);
    edit.setValue("OutputUniverse", "6");
    QString why;
    ASSERT_TRUE(edit.Store(why)) << why.toStdString();
    {
        QSettings q(file, QSettings::IniFormat);
        EXPECT_EQ(q.value("OutputUniverse").toString(), "6");
        EXPECT_EQ(q.value("Other/Kept").toStringList(), QStringList({"a", "b, c"}));
    }
    // Taken after the first Store, so the bytes to be kept hold the 6 and the untouched list.
    const std::string before = bytesOf(file);
    ASSERT_GT(disk.Fill(), 0);
    TSettingsEdit full(file);
    // The values alone come to 300 * 40 = 12000 characters, so the new content needs far more room
    // than the old file took.
    for (int k = 0; k < 300; ++k)
        full.setValue(QString("Key%1").arg(k), QString(40, 'v'));
    EXPECT_FALSE(full.Store(why));
    EXPECT_TRUE(why.contains("No space left on device")) << why.toStdString();
    EXPECT_EQ(bytesOf(file), before);
}
