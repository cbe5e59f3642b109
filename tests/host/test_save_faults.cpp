// Saves that must not lose what a file held: every writer on a full disk, and a
// program that did not load whole.
#include "show_fixture.h"

#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

#include "engine/GxError.h"
#include "engine/RegularFile.h"
#include "shell/TGlimmeraxSettings.h"
#include "show/DesktopXmlFile.h"
#include "show/ProgramFiles.h"
#include "small_tmpfs.h"

namespace {

// Drives the save paths into failure and compares file contents before and after. The full-disk
// tests save a good state on a small disk, make the state in memory larger, fill the disk and save
// again, expecting an error message and unchanged bytes. The last test replaces two program files
// with ones that cannot be loaded and switches between programs to see when they are written.
// bytesOf returns a marker for a file it cannot open, so a lost file differs from its old content
// instead of looking empty.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FullDiskTest : public ShowTest {
protected:
    // A saved show on the small disk: desktop text, XML, two programs, the list.
    void saveShowOnSmallDisk()
    {
        // Twelve modules and a scene give the first save some content; New then adds the second
        // program, so that both program files exist.
        for (int k = 0; k < 12; ++k)
            sceneProbe(QString("m%1").arg(k));
        scenes().Edits().Add();
        window->Session().Document().SaveDesktopAs(disk.Path("show.gxd"));
        store().Commands().New();
        DesktopXml::SaveDesktopXml(*view(), disk.Path("show.xml"), DesktopXml::DesktopRoot);
        // What is saved next is longer than what the files hold.
        for (int k = 0; k < 40; ++k)
            sceneProbe(QString("more%1").arg(k));
        scenes().Edits().Add();
        scenes().Edits().Add();
    }
    // The writers below use positions in this list: 2 is the first program's file, 3 the second's.
    QStringList showFiles() const
    {
        return {disk.Path("show.gxd"), disk.Path("show.xml"), ProgramFiles::ProgramFileName(disk.Path("show.gxd"), 0),
                ProgramFiles::ProgramFileName(disk.Path("show.gxd"), 1),
                ProgramFiles::ProgramListFileName(disk.Path("show.gxd"))};
    }
    SmallTmpfs disk;
};

} // namespace

TEST_F(FullDiskTest, EveryShowWriterKeepsTheOldFileWholeAndSaysSo)
{
    // Where the small disk cannot be mounted the test is skipped with the reason, since filling an
    // ordinary disk is no option.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    saveShowOnSmallDisk();
    std::map<QString, QByteArray> before;
    for (const QString &f : showFiles()) {
        before[f] = bytesOf(f);
        ASSERT_GT(before[f].size(), 0) << f.toStdString();
    }
    // Filled only after the old contents were saved and recorded; from here on a writer finds no
    // room for a new file.
    ASSERT_GT(disk.Fill(), 0);

    const struct {
        const char *what;
        std::function<void()> save;
    } writers[] = {
        {"desktop text (Save As)", [&] { window->Session().Document().SaveDesktopAs(disk.Path("show.gxd")); }},
        {"XML desktop", [&] { DesktopXml::SaveDesktopXml(*view(), disk.Path("show.xml"), DesktopXml::DesktopRoot); }},
        {"program file", [&] { store().saveProgram(showFiles()[2], "A longer program name than before"); }},
        {"program list", [&] { store().WriteProgramList(disk.Path("show.gxd")); }},
        {"copied program", [&] { ProgramFiles::CopyFile(showFiles()[2], showFiles()[3]); }},
    };
    for (const auto &w : writers) {
        // Cleared for each writer, so that exactly one message below means this writer reported
        // once.
        messages.clear();
        bool refused = false;
        try {
            w.save();
        } catch (const EFCreateError &) {
            refused = true;
        }
        EXPECT_TRUE(refused) << w.what;
        ASSERT_EQ(messages.size(), 1) << w.what;
        EXPECT_TRUE(messages[0].startsWith("Error: Cannot create file")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("No space left on device")) << messages[0].toStdString();
        // All five files are compared after each writer, so damage to a neighbouring file is
        // pinned on the writer that did it.
        for (const QString &f : showFiles())
            EXPECT_EQ(bytesOf(f), before[f]) << w.what << ": " << f.toStdString();
    }
    EXPECT_TRUE(window->Session().Document().Modified()) << "a failed save leaves the desktop unsaved";
    // Five show files and the filler that takes up the disk; a leftover from a broken save would
    // be a seventh name.
    QStringList names = QDir(disk.Path()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"filler", "show.000", "show.001", "show.gxd", "show.gxp", "show.xml"}))
        << "no temporary file left behind";

    // The same save as the first writer's, now with room. It must grow the file, which shows that
    // the refusals came from the full disk alone.
    disk.Empty();
    messages.clear();
    window->Session().Document().SaveDesktopAs(disk.Path("show.gxd"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_GT(bytesOf(disk.Path("show.gxd")).size(), before[disk.Path("show.gxd")].size())
        << "with room again the save goes through";
}

TEST_F(FullDiskTest, TheSettingsFileKeepsWhatItHeldOnAFullDisk)
{
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    // Must come before the settings objects are built, so that their file lies on the small disk.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Path()));
    const QString file = disk.Path("Glimmerax/Glimmerax.conf");
    {
        TGlimmeraxSettings s;
        // Leaves the explicit Write as the one store under test, with none following at the end of
        // the scope.
        s.WriteOnDestroy = false;
        s.Interval = 25;
        s.Write();
    }
    const QByteArray before = bytesOf(file);
    ASSERT_TRUE(before.contains("Interval=25")) << before.toStdString();
    ASSERT_GT(disk.Fill(), 0);
    {
        TGlimmeraxSettings s;
        s.WriteOnDestroy = false;
        // Reading back 25 shows that the stored file was really loaded, even with the disk full.
        EXPECT_EQ(s.Interval, 25);
        s.Interval = 40;
        // Two hundred window places make the new settings far longer than the stored ones, so they
        // cannot fit in the old file's space.
        for (int k = 0; k < 200; ++k)
            s.ToolWindowPlaces[QString("Window%1").arg(k)] = QRect(k, k, 100, 100);
        messages.clear();
        s.Write();
    }
    qputenv("XDG_CONFIG_HOME", oldHome);
    EXPECT_EQ(bytesOf(file), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error: The settings could not be stored")) << messages[0].toStdString();
}

TEST_F(ShowTest, AProgramThatDidNotLoadWholeIsNeverWrittenBackUnlessChanged)
{
    sceneProbe("a");
    scenes().Edits().Add();
    saveAs();
    store().Commands().New();
    store().Commands().New();
    const QString unreadable[] = {ProgramFiles::ProgramFileName(path("show.gxd"), 1),
                                  ProgramFiles::ProgramFileName(path("show.gxd"), 2)};
    // One file over the size limit (sparse, so nothing is really written), one FIFO.
    QFile::remove(unreadable[0]);
    {
        QFile big(unreadable[0]);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte past the limit is the smallest size that must be refused.
        ASSERT_TRUE(big.resize(RegularFile::ShowFileLimit + 1));
    }
    // mkfifo fails when the name is already taken.
    QFile::remove(unreadable[1]);
    ASSERT_EQ(mkfifo(QFile::encodeName(unreadable[1]).constData(), 0600), 0);

    // The load error is expected and swallowed, but the position must still move, as the
    // CurrentProgram checks show.
    const auto switchTo = [&](int position) {
        try {
            store().SwitchProgram(position);
        } catch (const EGlimmerax &) {
            // the load error; the test looks at the files
        }
    };
    switchTo(1);
    EXPECT_EQ(store().CurrentProgram(), 1);
    // Going from 1 to 2 leaves the oversized program, and from 2 to 0 the FIFO. Leaving is the
    // moment a program could be written back.
    switchTo(2);
    EXPECT_EQ(store().CurrentProgram(), 2);
    switchTo(0);
    EXPECT_EQ(store().CurrentProgram(), 0);
    EXPECT_EQ(QFileInfo(unreadable[0]).size(), RegularFile::ShowFileLimit + 1) << "the big file was overwritten";
    EXPECT_TRUE(QFileInfo(unreadable[1]).isFile() == false) << "the FIFO was overwritten";
    switchTo(2);
    // The user changes the program that did not load: now it is saved.
    scenes().Edits().Add();
    // Now leaving program 2 does write: a regular file takes the FIFO's place, and its line ends
    // show that it has content.
    switchTo(0);
    EXPECT_TRUE(QFileInfo(unreadable[1]).isFile());
    EXPECT_TRUE(bytesOf(unreadable[1]).contains("\r\n")) << bytesOf(unreadable[1]).toStdString();
}
