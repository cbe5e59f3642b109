// The XML desktop document: round trip with escaped and non-ASCII texts, the
// exact layout, each reader error (the desktop stays usable), wires, offsets.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "engine/GxError.h"
#include "desktop/TConnector.h"
#include "show/DesktopXmlFile.h"
#include "engine/RegularFile.h"
#include "desktop/TDesktopWiring.h"

using namespace DesktopXml;

namespace {

// The line ends are CRLF because kHead and kTail serve two ways: as input for the reader and as
// part of the exact text expected from the writer. kHead leaves two elements open, the root and
// "modules", which kTail closes, so a test only puts module elements in between.
const QString kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">\r\n<modules>\r\n";
const QString kTail = "</modules>\r\n</glimmeraxdesktop>\r\n";

class DesktopXmlTest : public HostTest {
protected:
    // Each call truncates and refills the same d.xml, so a path returned earlier then names the
    // new content. The QFile closes when the function returns, which flushes the bytes before a
    // caller hands the path to the reader. The check on open is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    QString Write(const QByteArray &bytes)
    {
        const QString path = dir.path() + "/d.xml";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The desktop is shown and painting again, whatever the reading did.
    void ExpectUsable(const std::string &context)
    {
        // isHidden tells whether the canvas itself is hidden. isVisible would also depend on its
        // ancestors being shown, which a test without a visible window cannot rely on.
        EXPECT_FALSE(desktop->Canvas()->isHidden()) << context;
        EXPECT_EQ(desktop->UpdateCount(), 0) << context;
    }
    // gtest builds a new fixture for each test, so each one starts with an empty directory, which
    // is removed along with the fixture.
    QTemporaryDir dir;
};

TEST_F(DesktopXmlTest, SavedDocumentLoadsBackIdentically)
{
    // The settings hold an ampersand, angle brackets, quotes and an umlaut, so one text covers
    // both the escaping and the encoding. The sink's text below adds a CRLF, which has to survive
    // as CRLF and not turn into a bare line feed.
    TModule *src = Add("test_src3.dll", QString::fromUtf8("Käse & <Brot> \"1\""), 40, 30);
    TModule *any = Add("proc_anyof.dll", QString(), 200, 12);
    TModule *sink = Add("test_sink.dll", QString::fromUtf8("first line\r\nzweite Zeile ü > 2"), 400, 90);
    src->SetColor(0x00336699);
    src->ExcludeFromFade = true;
    any->SetTitle(QString::fromUtf8("Licht & <Ü> \"quoted\""));
    any->Layout();
    sink->SetHidden(true);
    // The arguments are source, output number, target and input number, both numbers counted from
    // 1. Output 2 of the source stays free on purpose: the check further down then shows that
    // wires keep their output numbers and do not move up to fill the gap.
    desktop->Wiring().ConnectLoaded(src, 1, any, 3);
    desktop->Wiring().ConnectLoaded(src, 3, any, 8);
    desktop->Wiring().ConnectLoaded(any, 1, sink, 1);
    // The third argument limits the text to the selected modules and the fourth writes the module
    // ids. Here the whole desktop is written with ids, and this text is the reference for the
    // comparison after loading.
    const QString text = DesktopXml::DesktopXml(*desktop, DesktopRoot, false, true);
    const QString path = dir.path() + "/show.xml";
    SaveDesktopXml(*desktop, path, DesktopRoot);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.xml"}) << "no temporary file left";

    // The document goes into a second, empty desktop, so nothing of the first can help the result.
    // Writing that desktop again and comparing the texts covers everything the format holds, ids
    // included; the single checks after it show which property broke.
    TDesktopView other(nullptr, nullptr);
    LoadDesktopXmlFile(other, path, DesktopRoot);
    EXPECT_EQ(DesktopXml::DesktopXml(other, DesktopRoot, false, true), text);
    ASSERT_EQ(other.Count(), 3);
    TModule *src2 = other.Modules()[0], *any2 = other.Modules()[1], *sink2 = other.Modules()[2];
    // The test module saves its label followed by two further comma-separated fields, which are
    // empty here. That explains the two commas after each expected text.
    EXPECT_EQ(QString::fromStdString(src2->SaveSettings()), QString::fromUtf8("Käse & <Brot> \"1\",,"));
    EXPECT_EQ(QString::fromStdString(sink2->SaveSettings()), QString::fromUtf8("first line\r\nzweite Zeile ü > 2,,"));
    EXPECT_EQ(any2->Title(), QString::fromUtf8("Licht & <Ü> \"quoted\""));
    EXPECT_EQ(src2->Color(), 0x00336699);
    EXPECT_TRUE(src2->ExcludeFromFade);
    EXPECT_FALSE(any2->ExcludeFromFade);
    EXPECT_TRUE(sink2->Hidden());
    EXPECT_EQ(src2->pos(), QPoint(40, 30));
    EXPECT_EQ(src2->Id(), src->Id());
    EXPECT_EQ(src2->Output(1)->Target(), any2);
    EXPECT_EQ(src2->Output(3)->TargetInput(), 8);
    EXPECT_FALSE(src2->Output(2)->Connected());
    EXPECT_EQ(any2->Output(1)->Target(), sink2);
    // The file itself is UTF-8 with escapes.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The bytes C3 9C are the UTF-8 form of U+00DC, the capital U with umlaut. Ampersand and angle
    // brackets are escaped in element text, while double quotes stay as they are.
    EXPECT_TRUE(bytes.contains("<title>Licht &amp; &lt;\xC3\x9C&gt; \"quoted\"</title>")) << bytes.constData();
    // The number keeps blue in the high byte and red in the low one, while the document writes red
    // first: 0x00336699 has red 99, green 66 and blue 33, which gives #996633.
    EXPECT_TRUE(bytes.contains("<color>#996633</color>")) << bytes.constData();
}

TEST_F(DesktopXmlTest, ExactLayoutOfAPlainModuleAndAWire)
{
    // The last two arguments are x and y. They appear as left="7" and top="5", so the two
    // different values would expose a swap.
    TModule *src = Add("test_src1.dll", "s", 7, 5);
    TModule *any = Add("proc_anyof.dll", QString(), 60, 70);
    desktop->Wiring().ConnectLoaded(src, 1, any, 2);
    // The whole text is compared, so element order, line breaks and the left-out parts count too.
    // The second module has no settings and gets no settings element, and neither module has a
    // title or color element. QString::arg with both ids fills the markers in one pass, and %2
    // appears twice: as the wire's target and as the second module's own id.
    EXPECT_EQ(DesktopXml::DesktopXml(*desktop, DesktopRoot, false, true),
              kHead
                  + QString("<module id=\"%1\" top=\"5\" left=\"7\">\r\n"
                            "<file>test_src1.dll</file><layer>0</layer><fadetime /><settings>s,,</settings>\r\n"
                            "<output number=\"1\" targetid=\"%2\" targetinput=\"2\" />\r\n"
                            "</module>\r\n"
                            "<module id=\"%2\" top=\"70\" left=\"60\">\r\n"
                            "<file>proc_anyof.dll</file><layer>0</layer><fadetime />\r\n"
                            "</module>\r\n")
                        .arg(src->Id(), any->Id())
                  + kTail);
    // Without ids the target's id is still written; the clipboard root.
    src->SetSelected(true);
    // Only the source is selected, so the wire it writes names a target that the document itself
    // does not contain.
    const QString clip = DesktopXml::DesktopXml(*desktop, ClipboardRoot, true, false);
    EXPECT_TRUE(clip.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxclipboard version=\"1.0\">"));
    EXPECT_TRUE(clip.contains("<module top=\"5\" left=\"7\">\r\n"));
    EXPECT_TRUE(clip.contains(QString("targetid=\"%1\"").arg(any->Id())));
    EXPECT_FALSE(clip.contains("proc_anyof.dll")) << "only the selection";
}

TEST_F(DesktopXmlTest, ElementTextsAreTrimmedPerLineAndOddValuesFallBack)
{
    // The input is irregular in several ways at once: blanks around the file name, a top that is
    // no number and no left at all, color digits outside hex, an element the reader does not know,
    // and two layer elements. None of it may raise an error or show a message.
    LoadDesktopXmlText(*desktop,
                       kHead
                           + "<module id=\"1\" top=\"x\">\r\n"
                             "<file> test_sink.dll </file><layer>0</layer><title>\t Ti tle \n</title>"
                             "<color>#GG10ff</color>"
                             "<settings>\n   one &amp; two  \r\n\t three\t\n\n</settings><unknown>1</unknown>"
                             "<layer>2</layer>\r\n</module>\r\n"
                           + kTail,
                       DesktopRoot, false, 0, 0);
    ASSERT_EQ(desktop->Count(), 1);
    TModule *m = desktop->Modules()[0];
    // Each line loses its outer blanks, the blank lines at the start and the end go, and the
    // remaining lines are joined with CRLF. "&amp;" is decoded, and the blanks inside "one & two"
    // stay.
    EXPECT_EQ(QString::fromStdString(m->SaveSettings()), "one & two\r\nthree,,");
    EXPECT_EQ(m->Title(), "Ti tle");
    // The color is read in pairs of digits: "GG" gives 0, "10" gives 0x10 and "ff" gives 0xFF, so
    // one bad pair does not spoil the other two.
    EXPECT_EQ(m->Color(), BgrFromColor(QColor(0, 0x10, 0xFF))) << "non-hex part reads 0";
    EXPECT_EQ(m->pos(), QPoint(0, 0)) << "missing or unreadable positions become 0";
    EXPECT_TRUE(m->Hidden()) << "the later layer element counts";
    EXPECT_TRUE(m->ExcludeFromFade) << "no fadetime element";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesktopXmlTest, ReaderErrorsRaiseTheirMessagesAndLeaveTheDesktopUsable)
{
    // A complete module that loads without error. Placed before or after the faulty part, it shows
    // how far the reader had come when the error was raised.
    const QString sinkModule = "<module id=\"5\"><file>test_sink.dll</file></module>\r\n";
    struct Case {
        QString document;
        bool asFile;
        std::string message;
        // The number of modules expected to remain after the error. Text that is not well-formed
        // leaves 0, since it fails before a module is built. The unknown extension and the bad
        // layer leave 1, the module in front of them. The surplus output leaves 2, although the
        // second module stands after the faulty element, so wires are made only after the modules
        // exist.
        int modules;
    } cases[] = {
        {kHead + "<module>", false,
         "There was an error reading the XML content. Make sure the XML content has the right layout.", 0},
        {kHead + "<module>", true,
         "There was an error reading the XML file. Make sure the XML file has the right layout.", 0},
        {"", false, "There was an error reading the XML content. Make sure the XML content has the right layout.", 0},
        {kHead + sinkModule + "<module><file>in_nowhere.dll</file></module>" + kTail, true,
         "This desktop depends on the \"in_nowhere.dll\" extension. Please\r\nmake sure it is available, restart "
         "the program and try again.",
         1},
        {kHead + "<module id=\"7\"><file>test_src1.dll</file><output number=\"2\" targetid=\"5\" targetinput=\"1\" />"
             "</module>"
             + sinkModule + kTail,
         false,
         "There was an error reading the XML file. The module contains specifications for more output links than "
         "exist in the module.",
         2},
        {kHead + sinkModule + "<module><file>test_sink.dll</file><layer>top</layer></module>" + kTail, false,
         "'top' is not a valid integer value", 1},
    };
    for (const Case &c : cases) {
        // Modules from the case before would otherwise add to the count, because loading appends
        // to what the desktop already holds.
        desktop->Clear();
        const std::string context = c.document.toStdString();
        // A try block is used instead of EXPECT_THROW because the exact message matters.
        // ADD_FAILURE does not end the test, so the remaining cases still run when one of them
        // raises nothing.
        try {
            if (c.asFile)
                LoadDesktopXmlFile(*desktop, Write(c.document.toUtf8()), DesktopRoot);
            else
                LoadDesktopXmlText(*desktop, c.document, DesktopRoot, false, 0, 0);
            ADD_FAILURE() << "no error raised: " << context;
        } catch (const EGlimmerax &e) {
            EXPECT_EQ(std::string(e.what()), c.message) << context;
        }
        EXPECT_EQ(desktop->Count(), c.modules) << "what was built stays: " << context;
        ExpectUsable(context);
    }
    // A path that does not exist is reported as EFOpenError, and not with the text about the XML
    // layout.
    EXPECT_THROW(LoadDesktopXmlFile(*desktop, dir.path() + "/none.xml", DesktopRoot), EFOpenError);
    // Still usable: a module can be added and the pass runs.
    desktop->Clear();
    Add("test_src1.dll", "after");
    // The calls made while the module was added are dropped, so the summary holds just what the
    // pass does.
    ClearProbeCalls();
    desktop->Pass();
    EXPECT_EQ(CallSummary(), (std::vector<std::string>{"after:0:1"}));
    EXPECT_TRUE(messages.isEmpty()) << "errors are raised, not shown";
}

TEST_F(DesktopXmlTest, OtherRootReadsNothingAndBadWiresAreIgnored)
{
    Add("test_sink.dll", "x")->SetSelected(true);
    // The clipboard text is taken before the desktop is cleared, as it is written from the
    // selected module.
    const QString clip = DesktopXml::DesktopXml(*desktop, ClipboardRoot, true, false);
    desktop->Clear();
    LoadDesktopXmlText(*desktop, clip, DesktopRoot, false, 0, 0);
    // A root other than the requested one is no error: the call returns normally and builds
    // nothing.
    EXPECT_EQ(desktop->Count(), 0);

    // Each wire has one fault: output 0, input 0, a target id that no module carries, and input 2
    // on the sink. Numbers count from 1, so 0 is out of range. Such wires are skipped without an
    // exception, unlike an output number above the module's outputs, which raises an error in the
    // test of the reader errors.
    LoadDesktopXmlText(*desktop,
                       kHead
                           + "<module id=\"1\"><file>test_src3.dll</file>"
                             "<output number=\"0\" targetid=\"2\" targetinput=\"1\" />"
                             "<output number=\"1\" targetid=\"2\" targetinput=\"0\" />"
                             "<output number=\"2\" targetid=\"9\" targetinput=\"1\" />"
                             "<output number=\"3\" targetid=\"2\" targetinput=\"2\" /></module>\r\n"
                             "<module id=\"2\"><file>test_sink.dll</file></module>\r\n"
                           + kTail,
                       DesktopRoot, false, 0, 0);
    ASSERT_EQ(desktop->Count(), 2);
    // The loop covers the three outputs the source has, so a wire that landed on a neighbouring
    // output would be noticed too.
    for (int o = 1; o <= 3; ++o)
        EXPECT_FALSE(desktop->Modules()[0]->Output(o)->Connected()) << o;
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesktopXmlTest, PastedModulesGetOffsetsFreshIdsAndTheirOwnWires)
{
    TModule *src = Add("test_src1.dll", "a", 10, 20);
    TModule *sink = Add("test_sink.dll", "b", 100, 20);
    desktop->Wiring().ConnectLoaded(src, 1, sink, 1);
    src->SetSelected(true);
    sink->SetSelected(true);
    // The clipboard form carries no ids: copies come without the wire.
    LoadDesktopXmlText(*desktop, DesktopXml::DesktopXml(*desktop, ClipboardRoot, true, false), ClipboardRoot, true,
                       30, 40);
    // Two originals and two copies. The copies follow the originals in the list, so they are at
    // positions 2 and 3.
    ASSERT_EQ(desktop->Count(), 4);
    TModule *a = desktop->Modules()[2], *b = desktop->Modules()[3];
    // The offset is added to the stored position: 10 + 30 and 20 + 40 give (40, 60).
    EXPECT_EQ(a->pos(), QPoint(40, 60));
    EXPECT_EQ(b->pos(), QPoint(130, 60));
    // The true passed to the load selects the modules it creates.
    EXPECT_TRUE(a->Selected());
    EXPECT_NE(a->Id(), src->Id());
    EXPECT_NE(a->Id(), b->Id());
    // The copied text still names the old sink's id, and that sink is on this desktop. The wire is
    // dropped all the same, because targets are looked up among the modules of the document being
    // read.
    EXPECT_FALSE(a->Output(1)->Connected());
    EXPECT_EQ(src->Output(1)->Target(), sink) << "the originals keep their wire";

    // A document with ids pasted into the desktop that holds them: ids stay
    // unique, and the copies are wired to each other, not to the originals.
    LoadDesktopXmlText(*desktop, DesktopXml::DesktopXml(*desktop, DesktopRoot, true, true), DesktopRoot, false, 0,
                       0);
    // Four more modules means that all four were selected when the second text was written:
    // loading the copies did not take the selection away from the originals.
    ASSERT_EQ(desktop->Count(), 8);
    QStringList ids;
    for (TModule *m : desktop->Modules())
        ids << m->Id();
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 8);
    // Positions 4 to 7 are copies of 0 to 3. The pair 0 and 1 was wired, so 4 is wired to 5.
    // Module 2 had no wire, so its copy at 6 has none either.
    EXPECT_EQ(desktop->Modules()[4]->Output(1)->Target(), desktop->Modules()[5]);
    EXPECT_EQ(desktop->Modules()[6]->Output(1)->Connected(), false);
    EXPECT_EQ(src->Output(1)->Target(), sink);
}

TEST_F(DesktopXmlTest, DeeplyNestedDocumentsAreRefusedAtOnce)
{
    // 64 levels (two of them the root and "modules") are read; one more is refused before the document tree is
    // built, which would take minutes at a hundred thousand levels.
    for (const int depth : {62, 63, 100000}) {
        QString nested;
        // One level needs 7 characters, 3 for the opening tag and 4 for the closing one, so 8 for
        // each level spares the string from growing inside the loops.
        nested.reserve(depth * 8);
        for (int k = 0; k < depth; ++k)
            nested += "<x>";
        for (int k = 0; k < depth; ++k)
            nested += "</x>";
        // A valid module stands in front of the nested part. A count of 0 after the error
        // therefore shows that the document was refused before any module was built.
        const QString document = kHead + "<module id=\"5\"><file>test_sink.dll</file></module>" + nested + kTail;
        desktop->Clear();
        if (depth <= 62) {
            EXPECT_NO_THROW(LoadDesktopXmlText(*desktop, document, DesktopRoot, false, 0, 0));
            EXPECT_EQ(desktop->Count(), 1);
            continue;
        }
        // Both ways in are tried at each refused depth: the text reader here, and below the file
        // reader, whose message is compared as well.
        EXPECT_THROW(LoadDesktopXmlText(*desktop, document, DesktopRoot, false, 0, 0), EGlimmerax) << depth;
        try {
            LoadDesktopXmlFile(*desktop, Write(document.toUtf8()), DesktopRoot);
            ADD_FAILURE() << "no error at depth " << depth;
        } catch (const EGlimmerax &e) {
            EXPECT_EQ(std::string(e.what()),
                      "There was an error reading the XML file. Make sure the XML file has the right layout.");
        }
        EXPECT_EQ(desktop->Count(), 0);
        ExpectUsable("depth " + std::to_string(depth));
    }
}

TEST_F(DesktopXmlTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    // Each of the three paths would harm a plain open and read in its own way. Opening a pipe
    // without a writer blocks, /dev/zero has no end, and a folder can be opened but not read. The
    // device is reached through a symbolic link, so the check has to look at the link's target.
    const QString fifo = dir.path() + "/fifo.xml";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.path() + "/zero.xml";
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString folder = dir.path() + "/folder.xml";
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &path : {fifo, zero, folder}) {
        try {
            LoadDesktopXmlFile(*desktop, path, DesktopRoot);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EFOpenError &e) {
            EXPECT_EQ(std::string(e.what()), QString("Cannot open file \"%1\". It is not a regular file.").arg(path).toStdString());
        }
    }
    // One byte over the limit: refused by its size, read not at all.
    const QString large = Write(QByteArray());
    // truncate extends the empty file to its new size without writing the data, so the test needs
    // neither the time nor the disk space of a file that large.
    ASSERT_EQ(truncate(QFile::encodeName(large).constData(), RegularFile::ShowFileLimit + 1), 0);
    try {
        LoadDesktopXmlFile(*desktop, large, DesktopRoot);
        ADD_FAILURE() << "no error for the large file";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(std::string(e.what()), QString("Cannot open file \"%1\". It holds %2 bytes; a file of this kind may "
                                                 "hold at most %3.")
                                             .arg(large)
                                             .arg(RegularFile::ShowFileLimit + 1)
                                             .arg(RegularFile::ShowFileLimit)
                                             .toStdString());
    }
    EXPECT_EQ(desktop->Count(), 0);
    ExpectUsable("refused files");
}

} // namespace
