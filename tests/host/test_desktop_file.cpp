// The desktop text file: round trip, the exact layout, each reader error,
// tolerated oddities, retired names and the temporary-file save.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/GxError.h"
#include "desktop/TConnector.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

using namespace DesktopText;

// Write() puts a raw text into d.gxd for the tests that need a file; the others hand their text
// straight to the reader.
class DesktopFileTest : public HostTest {
protected:
    QString Write(const QString &text)
    {
        const QString path = dir.path() + "/d.gxd";
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(DesktopFileTest, EmptyDesktopIsHeaderCountAndOneEmptyLine)
{
    // Written with its namespace because the function has the same name as the namespace, and the
    // plain name would be ambiguous here.
    EXPECT_EQ(DesktopText::DesktopText(*desktop), "Glimmerax|1.0\r\n0\r\n\r\n");
    LoadDesktopFromText(*desktop, DesktopText::DesktopText(*desktop));
    EXPECT_EQ(desktop->Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesktopFileTest, SavedDesktopLoadsBackIdentically)
{
    // Add() takes left before top, while the file stores top before left: 40, 30 here becomes
    // 30|40 in the line checked below.
    TModule *src = Add("test_src3.dll", "src,TFT,77", 40, 30);
    TModule *or1 = Add("proc_anyof.dll", QString(), 200, 12);
    TModule *sink = Add("test_sink.dll", "sink", 400, 90);
    src->SetColor(255);
    src->ExcludeFromFade = true;
    // The title holds characters that XML would have to escape and one outside ASCII. The text
    // file must keep them all as they are.
    or1->SetTitle("Any of them & <ü>");
    or1->Layout();
    sink->SetHidden(true);
    desktop->Wiring().ConnectLoaded(src, 1, or1, 3);
    desktop->Wiring().ConnectLoaded(src, 3, or1, 8);
    desktop->Wiring().ConnectLoaded(or1, 1, sink, 1);
    const QString text = DesktopText::DesktopText(*desktop);
    const QString path = dir.path() + "/show.gxd";
    SaveDesktopText(*desktop, path);

    // Loading into a second desktop means that nothing can match merely because it was left over
    // from the first.
    TDesktopView other(nullptr, nullptr);
    LoadDesktopText(other, path);
    EXPECT_EQ(DesktopText::DesktopText(other), text);
    ASSERT_EQ(other.Count(), 3);
    EXPECT_EQ(other.Modules()[1]->Title(), "Any of them & <ü>");
    EXPECT_EQ(other.Modules()[0]->Color(), 255);
    EXPECT_TRUE(other.Modules()[2]->Hidden());
    // Output 3 went to input 8; outputs and inputs both count from 1.
    EXPECT_EQ(other.Modules()[0]->Output(3)->TargetInput(), 8);
    EXPECT_EQ(other.Modules()[0]->Id(), src->Id());
    // The exact module line: default colour and title write a lone comma.
    EXPECT_EQ(ModuleLine(*sink, true),
              QString("test_sink.dll|90|400|%1||1|,||sink,,").arg(sink->Id()));
    // With false the id is left out, but its separator stays, so the later fields keep their
    // places.
    EXPECT_EQ(ModuleLine(*src, false), "test_src3.dll|30|40||1||255,||src,TFT,77");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.gxd"}) << "no temporary file left";
}

TEST_F(DesktopFileTest, EachCorruptionStopsWithItsMessageAndKeepsWhatWasBuilt)
{
    const QString h = "Glimmerax|1.0\r\n";
    // A complete module part with the link part still missing; the cases below add to it piece by
    // piece. After the modules, each has a line with its number of links, followed by that many
    // link lines.
    const QString two = h + "2\r\ntest_src1.dll|1|1|5||||\r\ntest_sink.dll|1|1|6||||\r\n";
    struct Case {
        QString text;
        QString message;
        int modules;
    } cases[] = {
        {"", "Corrupt file: file is empty!", 0},
        {h, "Corrupt file: invalid line count!", 0},
        {"Glimmerax|2.0\r\n0\r\n", "Corrupt file: invalid file format!", 0},
        {h + "2\r\ntest_src1.dll|1|1|5||||\r\n", "Corrupt file: missing module specification!", 1},
        {two, "Corrupt file: missing module link specification!", 2},
        {two + "1\r\n", "Corrupt file: missing module output link specification!", 2},
        {two + "1\r\nx|1\r\n0\r\n", "Corrupt file: invalid module output link specification!", 2},
        {two + "1\r\n1|\r\n0\r\n", "Corrupt file: invalid module output link specification!", 2},
        {two + "2\r\n\r\n1|1\r\n0\r\n",
         "Corrupt file: the module contains specifications for more output links than exist in the module!", 2},
    };
    // The reader reports these errors as messages and does not throw. The number of modules tells
    // how far it got: with two announced and one given, that one stays. In the last case the
    // second link line has content, but test_src1.dll has a single output.
    for (const Case &c : cases) {
        messages.clear();
        desktop->Clear();
        LoadDesktopFromText(*desktop, c.text);
        EXPECT_EQ(messages, QStringList{"Error: " + c.message}) << c.text.toStdString();
        EXPECT_EQ(desktop->Count(), c.modules) << c.text.toStdString();
    }
}

TEST_F(DesktopFileTest, OddButReadableFilesLoadWithoutAMessage)
{
    const QString h = "Glimmerax|1.0\r\n";
    // Not-a-number count: an empty desktop.
    LoadDesktopFromText(*desktop, h + "many\r\n");
    EXPECT_EQ(desktop->Count(), 0);
    // LF and CR line ends; empty link lines beyond the outputs; links to a wrong
    // input, input 0 and a missing module are ignored; an empty id gets a fresh one.
    LoadDesktopFromText(*desktop, h + "3\ntest_src1.dll|x|y|||||\rtest_sink.dll|5|5|||||\ntest_sink.dll|5|5|||||\n"
                                      "3\n1|2\n\n\n1\n\n0\n");
    ASSERT_EQ(desktop->Count(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_FALSE(desktop->Modules()[0]->Output(1)->Connected());
    // The x and y in the file are no numbers, so both positions fall back to 10 without a message.
    EXPECT_EQ(desktop->Modules()[0]->pos(), QPoint(10, 10)) << "unreadable positions become 10";
    EXPECT_FALSE(desktop->Modules()[1]->Id().isEmpty());
    // Both sinks came without an id, and the two they are given must differ.
    EXPECT_NE(desktop->Modules()[1]->Id(), desktop->Modules()[2]->Id());
    desktop->Clear();
    // A link is target|input, with modules counted from 0 and inputs from 1. So 1|0 and 1|2 name
    // the sink but an input it lacks, while 7|1 and -1|1 name no module at all.
    for (const QString link : {"1|0", "1|2", "7|1", "-1|1"}) {
        LoadDesktopFromText(*desktop, h + "2\ntest_src1.dll|1|1|1||||\ntest_sink.dll|1|1|2||||\n1\n" + link + "\n0\n");
        EXPECT_FALSE(desktop->Modules()[0]->Output(1)->Connected()) << link.toStdString();
        desktop->Clear();
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesktopFileTest, LoopInTheFileIsRefusedAndThePassEnds)
{
    LoadDesktopFromText(*desktop, "Glimmerax|1.0\r\n3\r\ntest_src1.dll|1|1|1|||,||s,T,5\r\n"
                                  "test_1x1.dll|1|1|2|||,||a\r\ntest_1x1.dll|1|1|3|||,||b\r\n"
                                  "1\r\n1|1\r\n1\r\n2|1\r\n1\r\n1|1\r\n");
    ASSERT_EQ(desktop->Count(), 3);
    // Links are made in file order: s to a, then a to b. The third, 1|1 from b, would lead back to
    // a, so it alone is dropped and the others stand.
    EXPECT_EQ(desktop->Modules()[1]->Output(1)->Target(), desktop->Modules()[2]);
    EXPECT_FALSE(desktop->Modules()[2]->Output(1)->Connected());
    desktop->Pass();
    // Each module is called once; with the loop in place, a block would go round between a and b
    // without end.
    EXPECT_EQ(CallSummary(), (std::vector<std::string>{"s:0:1", "a:1:1", "b:1:1"}));
}

TEST_F(DesktopFileTest, UnknownExtensionRaisesTheDependencyMessage)
{
    try {
        // A missing extension raises an exception, unlike the errors in a corrupt file, which end
        // as messages. The sink comes first in the file, so it is already built by then.
        LoadDesktopFromText(*desktop, "Glimmerax|1.0\r\n2\r\ntest_sink.dll|1|1|1||||\r\nin_nowhere.dll|1|1|2||||\r\n");
        FAIL() << "no error raised";
    } catch (const EGlimmerax &e) {
        EXPECT_EQ(std::string(e.what()), "This desktop depends on the \"in_nowhere.dll\" extension. Please\r\n"
                                         "make sure it is available, restart the program and try again.");
    }
    EXPECT_EQ(desktop->Count(), 1) << "what was built stays";
}

TEST_F(DesktopFileTest, RetiredNamesAreMappedOnRead)
{
    QTemporaryDir app;
    QDir(app.path()).mkpath("lua");
    // An empty file will do, as the mapping asks only whether a script of that name exists in the
    // lua folder.
    QFile script(app.path() + "/lua/strobe.lua");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    // For proc_script.dll only the file name at the end of the old path counts: strobe.lua is in
    // the folder and becomes the module itself with empty settings, while missing.lua is not, so
    // name and settings stay untouched.
    struct Case {
        QString name, settings, mappedName, mappedSettings;
    } cases[] = {
        {"in_stereosound.dll", "anything", "in_sound.dll", ",4096"},
        {"out_leftbars.dll", "x", "out_bars.dll", "l"},
        {"out_rightbars.dll", "x", "out_bars.dll", "r"},
        {"out_bigcaption.dll", "Big,1", "out_caption.dll", "Big,1"},
        {"proc_script.dll", "C:\\Scripts\\strobe.lua", "strobe.lua", ""},
        {"proc_script.dll", "C:\\Scripts\\missing.lua", "proc_script.dll", "C:\\Scripts\\missing.lua"},
        {"out_plugdlop.dll", "keep", "out_plugdlop.dll", "keep"},
        {"proc_anyof.dll", "same", "proc_anyof.dll", "same"},
    };
    for (const Case &c : cases) {
        // Copies, because MapRetiredName() changes both strings in place and the originals are
        // needed for the failure text.
        QString name = c.name, s = c.settings;
        MapRetiredName(name, s, app.path());
        EXPECT_EQ(name, c.mappedName) << c.name.toStdString();
        EXPECT_EQ(s, c.mappedSettings) << c.name.toStdString();
    }
    // In the table above no chooser was set and out_plugdlop.dll kept its name. With one set, its
    // answer replaces the name, and the settings are kept.
    SetDlopChooser([] { return QString("laser.dll"); });
    QString name = "out_plugdlop.dll", s = "keep";
    MapRetiredName(name, s, app.path());
    // The chooser stays in force after the call, so it is taken out again for whatever runs next.
    SetDlopChooser({});
    EXPECT_EQ(name, "laser.dll");
    EXPECT_EQ(s, "keep");
}

TEST_F(DesktopFileTest, UnwritableTargetRaisesAndLeavesTheOldFile)
{
    const QString path = Write("Glimmerax|1.0\r\n0\r\n\r\n");
    // With a module on it, the desktop would save as a different text from the empty one in d.gxd,
    // so a write to the wrong file would show.
    Add("test_sink.dll", "sink");
    QDir(dir.path()).mkdir("blocked.gxd"); // a folder where the file should go
    EXPECT_THROW(SaveDesktopText(*desktop, dir.path() + "/blocked.gxd"), EFCreateError);
    // A missing file has an error type of its own, apart from the one for a failed save.
    EXPECT_THROW(LoadDesktopText(*desktop, dir.path() + "/none.gxd"), EFOpenError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // d.gxd lies beside the blocked name and must still hold its bytes after the failed save.
    EXPECT_EQ(f.readAll(), QByteArray("Glimmerax|1.0\r\n0\r\n\r\n"));
}
