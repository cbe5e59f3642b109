// ImageMap through its exports and its settings panel: areas from a file in the
// program's folder (for these tests the folder above the module folder, where
// the libraries are built), the picture, and files that must not be read.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Creates the one QApplication of the test process and leaves an existing one alone, so it may be
// called any number of times. The object is never deleted and so outlives every fixture and its
// widgets.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // be static; locals would dangle once this function returns.
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

// Two areas, each line giving value=left,top,right,bottom with the corners included. They overlap
// from 40 to 49 on both axes, which lets a click at (45, 45) test which one wins.
const char kOverlapping[] = "10=0,0,49,49\r\n20=40,40,99,99\r\n";

// Creates the parent folders first, so a path such as sub/areas.txt needs no preparation. The
// QFile closes when the helper returns, so the content is on disk before a module opens it. A
// failed ASSERT leaves only this helper; the calling test goes on.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

// Unlike WriteFile this creates no folders: the folder must exist before the call. The format is
// named explicitly and does not depend on the file's suffix.
void WritePicture(const QString &path, int width, int height)
{
    // A new QImage has undefined pixels; the white fill gives the colour checks a known
    // background.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path, "BMP"));
}

// The block starts at 999, a value no test expects, so a 0 read back was written by the module and
// is not left over from the input. Only the first sample of the block is looked at.
int Value(ModuleInstance &m)
{
    TValueBlock b = gxtest::Block(999);
    EXPECT_TRUE(m.action(0, 1, b));
    return b.Values[0];
}

// sendEvent delivers the press before it returns, so the selected value can be read straight
// afterwards without running the event loop.
void Press(QWidget *w, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class ImageMap : public ::testing::Test {
protected:
    // Before any widget member: widgets need the application.
    bool applicationReady_ = (EnsureApplication(), true);
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_EQ(lib.descriptor(), "IImageMap|Controls");
        ASSERT_TRUE(folder.isValid());
        // The list of reported errors outlives a single test, so it is emptied here before any
        // count or text is compared.
        gxtest::ClearReportedErrors();
        details.resize(738, 185);
    }
    // A name relative to the program's folder for a file in this test's folder.
    std::string Name(const QString &file) const
    {
        // Gives the last part of the temporary folder's path plus the file, for example
        // picmap-test-Ab12Cd/areas.txt, which is relative to the folder that holds the temporary
        // one.
        return (QFileInfo(folder.path()).fileName() + "/" + file).toStdString();
    }
    QString Path(const QString &file) const { return folder.path() + "/" + file; }
    // Searched afresh on each call, so no pointer is kept from one show to the next; null when
    // details holds no group box.
    QGroupBox *Box() { return details.findChild<QGroupBox *>(); }
    // The picture's widget, at its place even when it holds no picture.
    QWidget *Picture()
    {
        if (!Box())
            return nullptr;
        // Only direct children count, because pos() is relative to the parent and a nested widget
        // could also sit at (8, 20).
        for (QWidget *w : Box()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->pos() == QPoint(8, 20))
                return w;
        return nullptr;
    }
    // Each message ends in a newline, so comparing with one message plus a newline also proves
    // that nothing else was reported.
    std::string Errors() const
    {
        std::string all;
        for (const std::string &e : gxtest::ReportedErrors())
            all += e + "\n";
        return all;
    }

    ModuleLibrary lib{"in_picmap"};
    // The program's folder of the libraries under test is the build's bin folder.
    QTemporaryDir folder{QStringLiteral(GX_BIN_DIR "/picmap-test-XXXXXX")};
    // As fixture members both widgets outlive the ModuleInstance objects, which are local to the
    // test bodies.
    QWidget panel;
    QWidget details;
};

} // namespace

TEST_F(ImageMap, RecordAndTexts)
{
    ModuleInstance m(lib, &panel);
    const TModuleRecord *r = m.record;
    EXPECT_STREQ(r->Name, "ImageMap");
    EXPECT_TRUE(r->HasSettings);
    EXPECT_EQ(r->Width, -1);
    EXPECT_EQ(r->MinHeight, -1);
    EXPECT_EQ(r->OutputsTop, -1);
    EXPECT_EQ(r->InputCount, 0);
    EXPECT_EQ(r->OutputCount, 1);
    EXPECT_STREQ(r->OutputNames, "Selected value");
    ASSERT_NE(r->Services, nullptr);
    EXPECT_EQ(r->Services->SelectProgram, nullptr);
    ASSERT_NE(lib.finish, nullptr);
    EXPECT_EQ(m.save(), ",0,");
    EXPECT_EQ(Value(m), 0) << "no areas yet";

    WriteFile(Path("areas.txt"), kOverlapping);
    // The fields are file name, area index from 0 and override. Index 1 is the second line of the
    // file, so the value is 20.
    const std::string saved = Name("areas.txt") + ",1,1";
    m.open(saved);
    EXPECT_EQ(m.save(), saved);
    EXPECT_EQ(Value(m), 20);
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    EXPECT_EQ(std::string(buf.data(), lib.savescene(m.record, buf.data(), GX_TEXT_BUFFER)), "1");
    lib.openscene(m.record, "0", 500, 0);
    EXPECT_EQ(Value(m), 20) << "override on: the scene is ignored";
    // The empty third field turns the override off; the same scene text "0" now takes effect and
    // selects the first area.
    m.open(Name("areas.txt") + ",1,");
    lib.openscene(m.record, "0", 500, 0);
    EXPECT_EQ(Value(m), 10) << "at once, whatever the fade time";
    lib.openscene(m.record, "7", 0, 0);
    EXPECT_EQ(Value(m), 0) << "an index beyond the areas sends 0";
    EXPECT_EQ(Errors(), "");
}

TEST_F(ImageMap, ClickSelectsTheFirstAreaInFileOrderAndMarksIt)
{
    WriteFile(Path("club.txt"), kOverlapping);
    WritePicture(Path("club.bmp"), 120, 110);
    ModuleInstance m(lib, &panel);
    m.open(Name("club.txt") + ",5,");
    EXPECT_EQ(Value(m), 0) << "index beyond the areas until one is clicked";

    lib.show(m.record, &details);
    details.show();
    QGroupBox *box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "ImageMap Control");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    QWidget *picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(8, 20, 120, 110)) << "sized to the picture";
    auto *label = box->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Filename:");
    EXPECT_EQ(label->pos(), QPoint(528, 20));
    auto *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), Name("club.txt"));
    EXPECT_EQ(edit->pos(), QPoint(528, 40));
    EXPECT_EQ(edit->width(), 160);
    auto *update = box->findChild<QPushButton *>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(update->pos(), QPoint(528, 70));
    EXPECT_EQ(update->width(), 160);
    EXPECT_EQ(picture->grab().toImage().pixelColor(24, 24), QColor(Qt::white)) << "nothing selected";

    // The clicks build on each other. (110, 5) follows a 20, so it shows that a miss keeps the
    // selection. (49, 49) lies in both areas; if right and bottom edges did not count, the second
    // area would answer 20. Centres are rounded down: (0 + 49) / 2 gives 24 and (40 + 99) / 2
    // gives 69.
    struct Click {
        QPoint at;
        int value;
        QPoint centre; // of the area then selected
    } clicks[] = {
        {{45, 45}, 10, {24, 24}}, // in both: the first in the file wins
        {{70, 70}, 20, {69, 69}},
        {{110, 5}, 20, {69, 69}}, // outside every area: nothing changes
        {{49, 49}, 10, {24, 24}}, // edges belong to the area
        {{99, 99}, 20, {69, 69}},
    };
    for (const Click &c : clicks) {
        Press(picture, c.at);
        EXPECT_EQ(Value(m), c.value) << c.at.x() << "," << c.at.y();
        const QImage shown = picture->grab().toImage();
        EXPECT_EQ(shown.pixelColor(c.centre), QColor(0, 0, 255)) << "centre of the selected area";
        // The circle around it inverts white to blue.
        EXPECT_EQ(shown.pixelColor(c.centre + QPoint(-5, 0)), QColor(0, 0, 255));
    }
    lib.hide(m.record);
}

TEST_F(ImageMap, UpdateReadsTheNamedFileAgainAndSelectsTheFirstArea)
{
    WriteFile(Path("a.txt"), "3=0,0,9,9\r\n4=10,10,19,19\r\n");
    ModuleInstance m(lib, &panel);
    m.open(Name("a.txt") + ",1,");
    EXPECT_EQ(Value(m), 4);
    WriteFile(Path("a.txt"), "30=0,0,9,9\r\n40=10,10,19,19\r\n");
    EXPECT_EQ(Value(m), 4) << "an edited file counts only after Update";

    lib.show(m.record, &details);
    auto *edit = Box()->findChild<QLineEdit *>();
    auto *update = Box()->findChild<QPushButton *>();
    // The edit still holds a.txt, so this reads the same name again. The index goes from 1 back to
    // 0, hence 30 and not 40.
    update->click();
    EXPECT_EQ(Value(m), 30) << "Update starts at the first area";
    EXPECT_EQ(m.save(), Name("a.txt") + ",0,");

    WriteFile(Path("b.txt"), "55=0,0,1,1\r\n");
    WritePicture(Path("b.bmp"), 30, 20);
    edit->setText(QString::fromStdString(Name("b.txt")));
    update->click();
    EXPECT_EQ(Value(m), 55);
    EXPECT_EQ(Picture()->size(), QSize(30, 20)) << "the picture of the new file";
    EXPECT_EQ(m.save(), Name("b.txt") + ",0,");
    lib.hide(m.record);
    EXPECT_EQ(Errors(), "");
}

TEST_F(ImageMap, AreaLinesAreTrimmedAndBadNumbersReadZero)
{
    // Mixes the line ends CRLF, LF and a lone CR. Blank lines take up no index, while the line
    // with x keeps its place with value 0 and the line with only two coordinates still counts.
    WriteFile(Path("lines.txt"), "  5 = 1, 2, 3, 4  \r\n\r\n   \n7=0,0,9,9\rx=1,2,3,4\n9=1,2\n");
    ModuleInstance m(lib, &panel);
    m.open(Name("lines.txt") + ",0,");
    ASSERT_EQ(gxtest::ReportedErrors().size(), 1u) << Errors();
    EXPECT_EQ(gxtest::ReportedErrors()[0], "EConvertError: 'x' is not a valid integer value");
    // Four areas in file order; the last 0 is index 4, one past the end.
    const std::vector<int> expected = {5, 7, 0, 9, 0};
    for (size_t k = 0; k < expected.size(); ++k) {
        lib.openscene(m.record, std::to_string(k).c_str(), 0, 0);
        EXPECT_EQ(Value(m), expected[k]) << "area " << k;
    }
    // Values beyond the range of a signal are kept within it.
    WriteFile(Path("big.txt"), "70000=0,0,9,9\r\n-4=0,0,9,9\r\n");
    m.open(Name("big.txt") + ",0,");
    EXPECT_EQ(Value(m), 5119);
    lib.openscene(m.record, "1", 0, 0);
    EXPECT_EQ(Value(m), 0);
}

TEST_F(ImageMap, NamesLeadingOutsideTheProgramFolderAreRefused)
{
    QTemporaryDir elsewhere; // not under the program's folder
    WriteFile(elsewhere.path() + "/areas.txt", kOverlapping);
    WritePicture(elsewhere.path() + "/areas.bmp", 100, 100);
    // The same next to the program's folder, reached with "..".
    QTemporaryDir beside(QStringLiteral(GX_BIN_DIR "/../picmap-beside-XXXXXX"));
    WriteFile(beside.path() + "/areas.txt", kOverlapping);
    // A link inside the folder that points outside it.
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/areas.txt", Path("linked.txt")));
    // Neither link name contains "..", so the text of the name looks harmless; only following the
    // link shows that it leads outside.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Path("linkeddir")));
    // Inside, for comparison, also named the Windows way.
    WriteFile(Path("sub/areas.txt"), kOverlapping);
    // Must come after the WriteFile above, which creates the sub folder.
    WritePicture(Path("sub/areas.bmp"), 100, 100);

    const std::string besideName = "../" + QFileInfo(beside.path()).fileName().toStdString() + "/areas.txt";
    // The third name climbs twice: once out of the test folder and once out of the program's
    // folder. "sub/../sub" also contains ".." but ends up inside, so it is read.
    struct Case {
        std::string name;
        bool read;
    } cases[] = {
        {elsewhere.path().toStdString() + "/areas.txt", false},
        {besideName, false},
        {Name("../../" + QFileInfo(beside.path()).fileName() + "/areas.txt"), false},
        {Name("linked.txt"), false},
        {Name("linkeddir/areas.txt"), false},
        {Name("sub/../sub/areas.txt"), true},
        {Name("sub/areas.txt"), true},
        {Name("sub\\areas.txt"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gxtest::ClearReportedErrors();
        ModuleInstance m(lib, &panel);
        m.open(c.name + ",0,");
        EXPECT_EQ(Value(m), c.read ? 10 : 0);
        EXPECT_EQ(m.save(), c.name + ",0,") << "the setting itself is kept";
        if (c.read) {
            EXPECT_EQ(Errors(), "");
        } else {
            ASSERT_EQ(gxtest::ReportedErrors().size(), 1u) << Errors();
            EXPECT_EQ(gxtest::ReportedErrors()[0], "EFOpenError: Cannot open file \"" + c.name +
                                                       "\". Area files are read from the program's folder only.");
        }
        lib.show(m.record, &details);
        ASSERT_NE(Picture(), nullptr);
        // An areas.bmp lies next to the areas.txt in elsewhere, so the empty size shows that
        // refusing the area file keeps its picture out too.
        EXPECT_EQ(Picture()->size(), c.read ? QSize(100, 100) : QSize(0, 0)) << "no picture from outside";
        lib.hide(m.record);
    }
}

TEST_F(ImageMap, MissingOrMalformedFilesGiveAnEmptyMap)
{
    WritePicture(Path("picture.bmp"), 50, 50);
    QByteArray binary("10=0,0,9,9\r\n");
    // Appended on its own because a QByteArray built from a plain string literal ends at the first
    // zero byte. The line before it is a valid area, so a value of 0 shows that the whole file is
    // rejected, not just its tail.
    binary.append('\0');
    binary.append("\x01\x02garbage");
    WriteFile(Path("binary.txt"), binary);
    WriteFile(Path("empty.txt"), "");
    // 5 << 20 is 5,242,880 bytes, all digits, so the file is valid text and only its size can be
    // the reason for the error.
    WriteFile(Path("huge.txt"), QByteArray(5 << 20, '1'));
    // A folder with a .txt name: it exists, but cannot be read as a file.
    QDir().mkpath(Path("folder.txt"));

    const std::string notText = "\" is not an area file: it is not text.";
    struct Case {
        std::string name;
        std::string error; // empty: none expected
    } cases[] = {
        {"", ""},
        {Name("empty.txt"), ""},
        {Name("missing.txt"), "EFOpenError: Cannot open file \"" + Name("missing.txt") + "\". The file does not exist."},
        {Name("binary.txt"), "EReadError: \"" + Name("binary.txt") + notText},
        {Name("picture.bmp"), "EReadError: \"" + Name("picture.bmp") + notText},
        {Name("huge.txt"), "EReadError: \"" + Name("huge.txt") + "\" is not an area file: it is too large."},
        {Name("folder.txt"), "EFOpenError: Cannot open file \"" + Name("folder.txt") + "\". It is not a file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gxtest::ClearReportedErrors();
        // A new instance for each case, so areas or a picture from the case before cannot affect
        // the result.
        ModuleInstance m(lib, &panel);
        m.open(c.name + ",0,");
        EXPECT_EQ(Value(m), 0);
        EXPECT_EQ(Errors(), c.error.empty() ? "" : c.error + "\n");
        // The panel still opens and a click finds nothing.
        lib.show(m.record, &details);
        ASSERT_NE(Picture(), nullptr);
        if (Picture()->width() > 0)
            Press(Picture(), QPoint(5, 5));
        EXPECT_EQ(Value(m), 0);
        lib.hide(m.record);
    }
}

#endif
