// Loads that stay linear in their files: many modules (text and XML, with and
// without ids, wired), components that include each other many times over,
// and lines or texts far longer than the program ever writes.
#include "host_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>

#include <cstdlib>
#include <QTemporaryDir>

#include "adapters/ModuleAdapters.h"
#include "desktop/TConnector.h"
#include "engine/GxError.h"
#include "engine/LoadGuard.h"
#include "engine/TModuleRegistry.h"
#include "engine/TextLines.h"
#include "show/DesktopTextFile.h"
#include "show/DesktopXmlFile.h"
#include "show/ProgramFiles.h"
#include "desktop/TDesktopScroller.h"

namespace {

class LoadLimits : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
    }
    void TearDown() override
    {
        LoadGuard::SetModuleLimit(LoadGuard::DefaultModuleLimit);
        // What the program's event loop does after a load: the panels' posted
        // events are handled, so freeing them does not search a long queue.
        QCoreApplication::sendPostedEvents();
        HostTest::TearDown();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    void component(const QString &fileName, const QString &modules)
    {
        write(fileName, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">\r\n"
                         "<modules>\r\n" + modules + "</modules>\r\n</glimmeraxdesktop>\r\n")
                            .toUtf8());
        TExternal e;
        e.FileName = fileName;
        e.Path = dir.path() + "/";
        e.Kind = mkComponent;
        e.Name = fileName;
        GxRegistry().Add(e);
    }
    QTemporaryDir dir;
};

// Far more modules than a show has, each one row further down (so that every
// module would grow the canvas); every second one without an id. The counts
// asserted on, not the time, tell a linear load from a quadratic one.
constexpr int kMany = 10000;

} // namespace

TEST_F(LoadLimits, ATextDesktopOfManyModulesLoadsInOnePass)
{
    QByteArray text = "Glimmerax|1.0\r\n" + QByteArray::number(kMany) + "\r\n";
    for (int k = 0; k < kMany; ++k)
        text += "test_1x1.dll|" + QByteArray::number(10 + 30 * k) + "|10|" +
                (k % 2 ? QByteArray() : QByteArray::number(k + 1)) + "||||\r\n";
    for (int k = 0; k < kMany; ++k)
        text += k + 1 < kMany ? "1\r\n" + QByteArray::number(k + 1) + "|1\r\n" : QByteArray("1\r\n\r\n");
    const QString file = write("many.gxd", text);
    const uint64_t sizings = desktop->Scroller().Sizings();
    ASSERT_TRUE(DesktopText::LoadDesktopText(*desktop, file));
    ASSERT_EQ(desktop->Count(), kMany);
    // Sizing the canvas looks at every module: once per load, not once per module.
    EXPECT_LE(desktop->Scroller().Sizings() - sizings, 2u);
    EXPECT_FALSE(desktop->Modules()[1]->Id().isEmpty()) << "a module without an id gets one";
    EXPECT_EQ(desktop->Modules()[kMany - 2]->Output(1)->Target(), desktop->Modules()[kMany - 1]);
}

TEST_F(LoadLimits, AnXmlDesktopOfManyWiredModulesLoadsInOnePass)
{
    // Ids and wires name modules further on; each is looked up in an index,
    // not by walking the document (which grows with the square of the count).
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">\r\n<modules>\r\n";
    for (int k = 0; k < kMany; ++k) {
        xml += "<module id=\"" + QByteArray::number(k + 1) + "\" top=\"" + QByteArray::number(10 + 30 * k) +
               "\" left=\"10\"><file>test_1x1.dll</file>";
        if (k + 1 < kMany)
            xml += "<output number=\"1\" targetid=\"" + QByteArray::number(k + 2) + "\" targetinput=\"1\" />";
        xml += "</module>\r\n";
    }
    xml += "</modules>\r\n</glimmeraxdesktop>\r\n";
    const QString file = write("many.xml", xml);
    const uint64_t sizings = desktop->Scroller().Sizings();
    DesktopXml::LoadDesktopXmlFile(*desktop, file, DesktopXml::DesktopRoot);
    ASSERT_EQ(desktop->Count(), kMany);
    EXPECT_LE(desktop->Scroller().Sizings() - sizings, 2u);
    EXPECT_EQ(desktop->Modules()[0]->Output(1)->Target(), desktop->Modules()[1]);
    EXPECT_EQ(desktop->Modules()[kMany - 2]->Output(1)->Target(), desktop->Modules()[kMany - 1]);

    // Loaded again beside itself: every id is taken, so each module gets a fresh
    // one and the wires still follow the document.
    DesktopXml::LoadDesktopXmlText(*desktop, QString::fromUtf8(xml).replace("glimmeraxdesktop", "glimmeraxclipboard"),
                                   DesktopXml::ClipboardRoot, true, 0, 0);
    ASSERT_EQ(desktop->Count(), 2 * kMany);
    QSet<QString> ids;
    for (const TModule *m : desktop->Modules())
        ids.insert(m->Id());
    EXPECT_EQ(ids.size(), 2 * kMany);
    EXPECT_EQ(desktop->Modules()[kMany]->Output(1)->Target(), desktop->Modules()[kMany + 1]);
}

TEST_F(LoadLimits, ComponentsThatIncludeEachOtherManyTimesOverStopAtTheBudget)
{
    // Twelve copies of the next file, five files deep: 12 + 144 + ... + 12^5
    // modules, far more than one load may create; the files are 3 KB together.
    QString copies;
    for (int k = 1; k <= 12; ++k)
        copies += QString("<module id=\"%1\" top=\"10\" left=\"10\"><file>%2</file></module>\r\n").arg(k).arg("%1");
    component("leaf.gxc", copies.arg("test_sink.dll"));
    QString inner = "leaf.gxc";
    for (int depth = 4; depth >= 1; --depth) {
        const QString name = QString("c%1.gxc").arg(depth);
        component(name, copies.arg(inner));
        inner = name;
    }
    try {
        Add(inner);
        ADD_FAILURE() << "no error";
    } catch (const EGlimmerax &e) {
        EXPECT_TRUE(QString(e.what()).startsWith("Loading stops: one load may create at most 100000 modules"))
            << e.what();
    }
    EXPECT_EQ(desktop->Count(), 0);

    // Every module of every nested copy counts: c3 makes 12 + 144 + 1728.
    LoadGuard::SetModuleLimit(1884);
    EXPECT_NO_THROW(Add("c3.gxc"));
    LoadGuard::SetModuleLimit(1883);
    EXPECT_THROW(Add("c3.gxc"), EGlimmerax);
    EXPECT_EQ(desktop->Count(), 1);
}

TEST_F(LoadLimits, ALineOrTextFarLongerThanTheProgramWritesIsRefusedClearly)
{
    const QByteArray huge(2 << 20, 'x');
    const QString text = write("long.gxd", "Glimmerax|1.0\r\n1\r\ntest_sink.dll|10|10|1||||" + huge + "\r\n0\r\n");
    EXPECT_FALSE(DesktopText::LoadDesktopText(*desktop, text));
    EXPECT_EQ(messages, QStringList{"Error: Corrupt file: line 3 is longer than 1048576 characters!"});
    EXPECT_EQ(desktop->Count(), 0);

    const QString program = write("long.000", "Program|0\r\nScene|0|-1\r\n1|" + huge + "\r\n\r\n");
    try {
        ProgramFiles::ReadLines(program);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(QString(e.what()).endsWith("Line 3 is longer than 1048576 characters.")) << e.what();
    }

    const QString xml = write("long.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">"
                                          "<modules><module id=\"1\" top=\"10\" left=\"10\"><file>test_sink.dll</file>"
                                          "<settings>" + huge + "</settings></module></modules></glimmeraxdesktop>\r\n");
    try {
        DesktopXml::LoadDesktopXmlFile(*desktop, xml, DesktopXml::DesktopRoot);
        ADD_FAILURE() << "no error";
    } catch (const EGlimmerax &e) {
        EXPECT_TRUE(QString(e.what()).contains("settings holds more than 1048576 characters")) << e.what();
    }
    EXPECT_EQ(desktop->Count(), 0);

    // Lines are counted as the reader splits them; one at the limit is read.
    const struct {
        QString text;
        qsizetype firstLong;
    } cases[] = {{"a\r\nb\r\n" + QString(11, 'c'), 3}, {"a\rb\n\n" + QString(11, 'c'), 4},
                 {QString(10, 'c') + "\r\n" + QString(10, 'c'), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(FirstLongLine(c.text, 10), c.firstLong) << c.text.toStdString();
}

TEST_F(LoadLimits, PositionsFromAHandEditedFileAreBroughtIntoRange)
{
    const QString text = write("far.gxd", "Glimmerax|1.0\r\n3\r\ntest_sink.dll|-2147483648|2147483647|1||||\r\n"
                                          "test_sink.dll|2147483647|-2147483648|2||||\r\ntest_sink.dll|99999999999|"
                                          "-99999999999|3||||\r\n0\r\n0\r\n0\r\n");
    ASSERT_TRUE(DesktopText::LoadDesktopText(*desktop, text)) << messages.join('\n').toStdString();
    ASSERT_EQ(desktop->Count(), 3);
    for (const TModule *m : desktop->Modules()) {
        EXPECT_LE(std::abs(m->x()), DesktopText::MaxPosition) << m->Id().toStdString();
        EXPECT_LE(std::abs(m->y()), DesktopText::MaxPosition) << m->Id().toStdString();
    }
    EXPECT_EQ(desktop->Modules()[0]->y(), -DesktopText::MaxPosition);
    EXPECT_EQ(desktop->Modules()[0]->x(), DesktopText::MaxPosition);
    EXPECT_GT(desktop->Canvas()->width(), DesktopText::MaxPosition) << "the canvas reaches the far module";

    const QString xml = write("far.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">"
                                         "<modules><module id=\"9\" top=\"-2147483648\" left=\"2147483647\">"
                                         "<file>test_sink.dll</file></module></modules></glimmeraxdesktop>\r\n");
    DesktopXml::LoadDesktopXmlFile(*desktop, xml, DesktopXml::DesktopRoot);
    ASSERT_EQ(desktop->Count(), 4);
    EXPECT_EQ(desktop->Modules()[3]->y(), -DesktopText::MaxPosition);
    EXPECT_EQ(desktop->Modules()[3]->x(), DesktopText::MaxPosition);
    // A paste's offset is added without overflowing.
    TModule *pasted = DesktopText::CreateModuleFromLine(*desktop, "test_sink.dll|2147483000|-2147483000|||||,|",
                                                        true, -2147483000, 2147483000);
    EXPECT_EQ(pasted->y(), DesktopText::MaxPosition);
    EXPECT_EQ(pasted->x(), -DesktopText::MaxPosition);
}
