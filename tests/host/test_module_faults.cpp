// A module that throws, in the real host: the operator reads in the status
// panel which module failed in which call, once, however many passes follow.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/TModuleRegistry.h"
#include "shell/TformGlimmerax.h"

namespace {

// A program folder with every test module and the throwing one (kept out of
// the shared folder so that no other test discovers it).
QString appDirWithThrowingModule(const QTemporaryDir &dir)
{
    QDir(dir.path()).mkpath("module");
    for (const QFileInfo &fi : QDir(TestAppDir() + "/module").entryInfoList({"*.so"}, QDir::Files))
        QFile::link(fi.absoluteFilePath(), dir.path() + "/module/" + fi.fileName());
    QFile::link(QString(GX_TEST_MODULE_DIR) + "/../guard/test_throwing.so", dir.path() + "/module/test_throwing.so");
    return dir.path();
}

int countOf(const QString &text, const QString &part)
{
    return static_cast<int>(text.count(part));
}

} // namespace

TEST_F(HostTest, AThrowingModuleShowsInTheStatusPanelOncePerCall)
{
    QTemporaryDir dir;
    GxRegistry().UnloadAll();
    GxRegistry().Clear();
    TformGlimmerax window(appDirWithThrowingModule(dir));
    ASSERT_NE(GxRegistry().Find("test_throwing.dll"), nullptr);
    TDesktopView *d = window.Desktop();
    TModule *source = d->AddModule(20, 20, true, "1", "test_throwing.dll");
    TModule *sink = d->AddModule(200, 20, true, "2", "test_sink.dll");
    DragPort(source->Output(1), sink->Input(1));
    ASSERT_TRUE(source->Output(1)->Connected());

    window.Session().Tick();
    EXPECT_EQ(window.StatusPanels().Text(0), "") << "a calm module reports nothing";

    ::testing::internal::CaptureStderr();
    source->Ops().open(source->Record(), "throw");
    for (int pass = 0; pass < 30; ++pass)
        window.Session().Tick();
    const QString reported = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(window.StatusPanels().Text(0),
              "Exception: the module \"Throwing\" failed in action: thrown by the module");
    EXPECT_EQ(countOf(reported, "failed in open"), 1) << reported.toStdString();
    EXPECT_EQ(countOf(reported, "failed in action"), 1) << reported.toStdString();

    // A second module of the same library is named on its own failure.
    TModule *second = d->AddModule(20, 300, true, "3", "test_throwing.dll");
    ::testing::internal::CaptureStderr();
    second->Ops().open(second->Record(), "throw");
    for (int pass = 0; pass < 5; ++pass)
        window.Session().Tick();
    const QString again = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(countOf(again, "failed in action"), 1) << again.toStdString();
}
