// Programs: the files beside the desktop, switching, the Program Manager's
// commands, module requests served by the load timer, malformed files and safe
// writes.
#include "show_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <sys/resource.h>

#include "engine/GxError.h"
#include "show/ProgramFiles.h"

namespace {

using ProgramFiles::ProgramFileName;

// Commands that ask something are steered by lists: a test fills texts and answers before the
// command and reads questions, prompts and messages after it. Program files are compared as text,
// since their exact bytes are part of what is tested.
class ProgramsTest : public ShowTest {
protected:
    // A saved desktop with three programs named P0, P1, P2; program 0 current.
    void threePrograms()
    {
        // Saving comes first because New on a desktop without a file asks to save it. New leaves
        // the current program alone, so program 0 is still the current one at the end.
        saveAs();
        store().Commands().New();
        store().Commands().New();
        // Each Rename takes the next text, so the order here must match the order of the rows.
        texts = {"P0", "P1", "P2"};
        for (int k = 0; k < 3; ++k)
            store().Commands().Rename(k);
    }
    // Takes the program's number, which names its file, not its row in the list. The two part ways
    // once programs are moved or deleted.
    QString programFile(int number) const { return ProgramFileName(path("show.gxd"), number); }
    void clickTool(QWidget *window, const QString &text)
    {
        // Clicks the button the tool bar made for the action instead of triggering the action, so
        // the way from mouse to command is tested too. The first action with this text wins.
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->text() == text) {
                    QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
                    return;
                }
        // Records a failure without leaving the test, so the later expectations still report what
        // they find.
        ADD_FAILURE() << "no tool button " << text.toStdString();
    }
};

} // namespace

TEST(ProgramFileNames, NumbersArePaddedToThreeDigitsInPlaceOfTheExtension)
{
    // Three digits are a minimum, not a limit: 1234 stays whole. In "/d.x/show" the dot belongs to
    // the directory, so the number is appended and nothing is replaced.
    const struct {
        const char *desktop;
        int number;
        const char *expected;
    } cases[] = {
        {"/d/show.gxd", 0, "/d/show.000"},
        {"/d/show.gxd", 12, "/d/show.012"},
        {"/d/show.gxd", 1234, "/d/show.1234"},
        {"/d.x/show", 7, "/d.x/show.007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgramFileName(c.desktop, c.number), c.expected) << c.desktop << " " << c.number;
    EXPECT_EQ(ProgramFiles::ProgramListFileName("/d/show.gxd"), "/d/show.gxp");
    // The lowest gap is taken, whatever the order of the list: 0, 1, 2 and 4 are in use, so the
    // answer is 3 and not 5.
    EXPECT_EQ(ProgramFiles::FreeProgramNumber({"0", "2", "1", "4"}), "3");
}

TEST_F(ProgramsTest, ProgramFilesRoundTripThroughSaveAndOpen)
{
    TModule *a = sceneProbe("a");
    TModule *b = sceneProbe("b");
    b->ExcludeFromFade = true;
    programs().SetFadeTime(250);
    // Add takes the fade time set at that moment, so this 250 goes into the first scene and the
    // 800 set further down into the second.
    scenes().SetFadeTime(250);
    scenes().Edits().Add();
    // Changed between the two Adds, so the scenes differ in a's state while b's stays the same.
    setState(a, "a2");
    scenes().SetFadeTime(800);
    scenes().Edits().Add();
    texts = {"Chorus"};
    scenes().Edits().Rename();
    scenes().Scene(1).AdvanceAfter = 3000;
    texts = {"Night"};
    store().Commands().Rename(0);
    const QString file = saveAs();

    // The first line holds the program's name and fade time. Each scene follows as name, fade time
    // and advance time, with -1 for no advance, then one line of id and state per module and an
    // empty line as its end.
    const QString expected = QString("Night|250\r\nScene 1|250|-1\r\n%1|a\r\n%2|b\r\n\r\n"
                                     "Chorus|800|3000\r\n%1|a2\r\n%2|b\r\n\r\n")
                                 .arg(a->Id(), b->Id());
    EXPECT_EQ(fileText(programFile(0)), expected);
    // The list file starts with an empty line; the program numbers follow, one per line.
    EXPECT_EQ(fileText(path("show.gxp")), "\r\n0\r\n");

    window->Session().Document().NewDesktop();
    EXPECT_EQ(scenes().Count(), 0);
    EXPECT_EQ(store().ProgramNames(), QStringList{"Program"});
    // Forgets the calls made so far, so that recalls() below shows just what opening the desktop
    // caused.
    ClearProbeCalls();
    window->Session().Document().OpenDesktop(file);
    ASSERT_EQ(scenes().Count(), 2);
    EXPECT_EQ(scenes().Scene(1).Name, "Chorus");
    EXPECT_EQ(scenes().Scene(1).FadeTime, 800);
    EXPECT_EQ(scenes().Scene(1).AdvanceAfter, 3000);
    EXPECT_EQ(store().ProgramNames(), QStringList{"Night"});
    EXPECT_EQ(store().CurrentProgramName(), "Night");
    EXPECT_EQ(programs().FadeTime(), 250);
    // The first scene is recalled with the program's fade time; b is excluded.
    EXPECT_EQ(recalls(), (QStringList{"a=a@250", "b=b@0"}));
    // Saving again writes the same program.
    saveAs();
    EXPECT_EQ(fileText(programFile(0)), expected);
}

TEST_F(ProgramsTest, NewProgramsAreNumberedAndTheRunningOneIsMarked)
{
    saveAs();
    store().Commands().New();
    store().Commands().New();
    EXPECT_EQ(store().ProgramNames(), (QStringList{"Program", "Program 2", "Program 3"}));
    // New writes the program's file at once, without waiting for a save: name and fade time, and
    // no scenes.
    EXPECT_EQ(fileText(programFile(2)), "Program 3|0\r\n");
    // Returns all bold rows, so comparing with a single row also proves that no other row is
    // marked.
    auto bold = [&] {
        QList<int> rows;
        for (int i = 0; i < programs().List()->count(); ++i)
            if (programs().List()->item(i)->font().bold())
                rows << i;
        return rows;
    };
    EXPECT_EQ(bold(), QList<int>{0});
    ASSERT_TRUE(store().SwitchProgram(2));
    EXPECT_EQ(bold(), QList<int>{2});
    texts = {"Finale"};
    store().Commands().Rename(2);
    EXPECT_EQ(bold(), QList<int>{2}) << "the mark stays on the running program when the list is refilled";
}

TEST_F(ProgramsTest, SwitchingSavesTheCurrentProgramAndRecallsTheOther)
{
    TModule *a = sceneProbe("a");
    scenes().Edits().Add();
    saveAs();
    store().Commands().New();
    EXPECT_EQ(fileText(programFile(1)), "Program 2|0\r\n");
    EXPECT_EQ(store().CurrentProgram(), 0) << "New keeps the current program";

    // Store puts the new state into the scene in memory. The file still has the old one until the
    // switch below saves it.
    setState(a, "changed");
    scenes().Edits().Store();
    ClearProbeCalls();
    ASSERT_TRUE(store().SwitchProgram(1));
    EXPECT_TRUE(fileText(programFile(0)).contains("|changed\r\n")) << "switching saved program 0 first";
    EXPECT_EQ(scenes().Count(), 0);
    // The flag decides which modules a new scene takes in, so one left over from program 0 would
    // leak into program 1.
    EXPECT_FALSE(a->UsedForScene()) << "a program without scenes clears the scene flags";
    EXPECT_TRUE(recalls().isEmpty());

    ASSERT_TRUE(store().SwitchProgram(0));
    // The state comes back from the file that the first switch wrote, which closes the circle of
    // save, switch away and recall.
    EXPECT_EQ(recalls(), QStringList{"a=changed@0"});
    EXPECT_TRUE(a->UsedForScene());
    EXPECT_EQ(programs().Selected(), 0);
}

TEST_F(ProgramsTest, AnUnsavedDesktopAsksBeforeNewAndDeclinedLeavesEverything)
{
    sceneProbe("a");
    scenes().Edits().Add();
    // The next question is answered with No.
    answers = {false};
    store().Commands().New();
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Confirmation: In order to be able to continue, the current desktop must be saved.\r\n"
                            "Would you like to continue?");
    EXPECT_EQ(store().ProgramNumbers(), QStringList{"0"});

    // Yes runs Save (no file name yet: Save As); here it is cancelled.
    int saves = 0;
    // Stands in for the save and reports that it did not happen. A Yes alone must not be enough:
    // without a saved desktop there is no file name to derive the copy's name from.
    store().SaveDesktop = [&] { ++saves; return false; };
    answers = {true};
    store().Commands().Duplicate(0);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(store().ProgramNumbers(), QStringList{"0"});

    // Renaming the current program asks nothing and writes nothing.
    questions.clear();
    texts = {"Live"};
    store().Commands().Rename(0);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(store().CurrentProgramName(), "Live");
    // The prompt offers the old name, shown in brackets, as its starting text.
    EXPECT_EQ(prompts.last(), "Rename: Please enter new program name: [Program]");
    EXPECT_EQ(scenes().Count(), 1);
}

TEST_F(ProgramsTest, RenameDuplicateAndApplyFadeRewriteOtherProgramFiles)
{
    threePrograms();
    EXPECT_EQ(fileText(programFile(1)), "P1|0\r\n");
    EXPECT_EQ(store().CurrentProgramName(), "P0");

    // Duplicating the current program copies its scenes as just saved.
    sceneProbe("a");
    scenes().Edits().Add();
    // Row 0 is the current program, whose new scene exists in memory alone so far. It has to be
    // saved before its file is copied, or the copy would lack the scene.
    store().Commands().Duplicate(0);
    // The copy goes to the end under the same name. Names may repeat, since programs are told
    // apart by number, here the free number 3.
    EXPECT_EQ(store().ProgramNames(), (QStringList{"P0", "P1", "P2", "P0"}));
    EXPECT_EQ(fileText(programFile(3)), fileText(programFile(0)));
    EXPECT_TRUE(fileText(programFile(3)).contains("Scene 1|0|-1\r\n"));
    EXPECT_EQ(fileText(path("show.gxp")), "\r\n0\r\n1\r\n2\r\n3\r\n");

    programs().SetFadeTime(1500);
    store().Commands().ApplyFadeToAllPrograms();
    // Just the fade time in the first line of the other files changes. The scene in program 3
    // keeps its own fade time of 0, as the next line shows.
    EXPECT_EQ(fileText(programFile(1)), "P1|1500\r\n");
    EXPECT_TRUE(fileText(programFile(3)).startsWith("P0|1500\r\nScene 1|0|-1\r\n"));
    EXPECT_TRUE(fileText(programFile(0)).startsWith("P0|0\r\n")) << "the current one takes it when saved";
}

TEST_F(ProgramsTest, ApplyFadeWithASingleProgramChangesNothing)
{
    saveAs();
    const QString before = fileText(programFile(0));
    // The new time stays in memory: there is no other file to rewrite, and the current program's
    // file waits for its next save.
    programs().SetFadeTime(900);
    store().Commands().ApplyFadeToAllPrograms();
    EXPECT_EQ(fileText(programFile(0)), before);
}

TEST_F(ProgramsTest, DeletingMovesAwayFromTheCurrentProgramFirst)
{
    threePrograms();
    // Makes the program to be deleted the current one, the case in which the store must first move
    // to another program.
    ASSERT_TRUE(store().SwitchProgram(1));
    answers = {false};
    store().Commands().Delete(1);
    EXPECT_EQ(store().ProgramNumbers().size(), 3) << "No keeps the program";

    answers = {true};
    store().Commands().Delete(1);
    EXPECT_EQ(questions.last(), "Confirmation: The selected program will be permantently deleted\r\nand any changes "
                                "to the current program will be saved.\r\nAre you sure?");
    // P1 was current and is gone, so P0 takes over as the current program.
    EXPECT_EQ(store().ProgramNames(), (QStringList{"P0", "P2"}));
    EXPECT_EQ(store().CurrentProgram(), 0);
    EXPECT_EQ(store().CurrentProgramName(), "P0");
    EXPECT_FALSE(QFile::exists(programFile(1)));
    // Number 2 stays 2 after the deletion. Numbers are not closed up, since that would mean
    // renaming the files of the programs that follow.
    EXPECT_EQ(fileText(path("show.gxp")), "\r\n0\r\n2\r\n");

    // Deleting a program before the current one keeps the current one current.
    ASSERT_TRUE(store().SwitchProgram(1));
    answers = {true};
    store().Commands().Delete(0);
    EXPECT_EQ(store().ProgramNames(), QStringList{"P2"});
    // P2 moved up from row 1 to row 0, and the current index moved with it. Left at 1, it would
    // point past the end of the list.
    EXPECT_EQ(store().CurrentProgram(), 0);

    // The only program: a fresh "Program" takes its place.
    answers = {true};
    store().Commands().Delete(0);
    EXPECT_EQ(store().ProgramNames(), QStringList{"Program"});
    EXPECT_EQ(store().CurrentProgram(), 0);
    // The number is read from the store instead of being assumed, because the test is about the
    // fresh content and not about which number the program gets.
    EXPECT_EQ(fileText(ProgramFileName(path("show.gxd"), store().ProgramNumbers()[0])), "Program|0\r\n");
    EXPECT_EQ(store().CurrentProgramName(), "Program");
}

TEST_F(ProgramsTest, MovingPastTheCurrentProgramKeepsItsScenesWithItsFile)
{
    threePrograms();
    TModule *a = sceneProbe("a");
    ASSERT_TRUE(store().SwitchProgram(1));
    // Switching to P1, which has no scenes, cleared the flag. Without setting it again the new
    // scene would be stored without the module the checks below look for.
    a->SetUsedForScene(true);
    scenes().Edits().Add(); // a scene in P1
    store().Commands().MoveDown(0); // P0 passes P1: P1, P0, P2
    EXPECT_EQ(store().ProgramNames(), (QStringList{"P1", "P0", "P2"}));
    // P1 is still the current program; just its row changed from 1 to 0. The selection instead
    // follows the entry that was moved, P0, to row 1.
    EXPECT_EQ(store().CurrentProgram(), 0);
    EXPECT_EQ(programs().Selected(), 1);
    store().Commands().MoveDown(0); // P1 itself moves: P0, P1, P2
    EXPECT_EQ(store().CurrentProgram(), 1);
    // Moving rewrites the list file at once. After the second move the numbers are back in their
    // first order.
    EXPECT_EQ(fileText(path("show.gxp")), "\r\n0\r\n1\r\n2\r\n");
    store().Commands().MoveUp(0);   // first entry: nothing
    store().Commands().MoveDown(2); // last entry: nothing
    EXPECT_EQ(store().ProgramNames(), (QStringList{"P0", "P1", "P2"}));

    // Leaving P1 saves its scene. Had the moves mixed up row and number, the scene would land in
    // another program's file, which the two checks below would show.
    ASSERT_TRUE(store().SwitchProgram(2));
    EXPECT_TRUE(fileText(programFile(1)).contains(a->Id() + "|a")) << "P1's scene went to P1's file";
    EXPECT_FALSE(fileText(programFile(0)).contains(a->Id()));
}

TEST_F(ProgramsTest, ModuleRequestsAreServedByTheLoadTimer)
{
    threePrograms();
    TModule *src = place("test_src1.dll", "src,,,program:5:a");
    // The tick takes the request and starts the load timer but does not switch yet. Calling
    // ServeLoadTimer directly spares the test the wait.
    window->Session().Tick();
    EXPECT_TRUE(window->Session().LoadTimer().isActive());
    window->Session().ServeLoadTimer();
    // Positions beyond the end wrap around: 5 on three programs leaves 2.
    EXPECT_EQ(store().CurrentProgram(), 2) << "absolute 5 on three programs";

    // Relative -4 from position 0 selects position 2.
    ASSERT_TRUE(store().SwitchProgram(0));
    // Wrapping must work downwards too: 0 - 4 is -4, and adding 3 twice gives 2. The plain C++
    // remainder of -4 by 3 would be -1, which is no row.
    src->Ops().open(src->Record(), "src,,,program:-4:r");
    window->Session().Tick();
    window->Session().ServeLoadTimer();
    EXPECT_EQ(store().CurrentProgram(), 2);

    // Dropped, not postponed, while switching is off.
    programs().NoSwitchBox()->setChecked(true);
    src->Ops().open(src->Record(), "src,,,program:1:r");
    window->Session().Tick();
    window->Session().ServeLoadTimer();
    EXPECT_EQ(store().CurrentProgram(), 2);
    // Nothing stays pending, so allowing switches again later does not bring up an old request.
    EXPECT_FALSE(THostRequests::Instance().Program.Pending);
}

TEST_F(ProgramsTest, RequestsAreServedInOrderRightAfterTheirPassWhileTheClockRuns)
{
    threePrograms();
    TModule *src = place("test_src1.dll", "src,,");
    // Counts the passes through src by its logged calls. Entries marked "request" are left out,
    // because they record the asking and not a pass.
    auto passes = [] {
        return std::count_if(ProbeCalls().begin(), ProbeCalls().end(),
                             [](const ProbeCall &c) { return c.label == "src" && c.inConn != "request"; });
    };
    std::vector<long> requested, served;
    QStringList opened;
    // Declared after the vectors and the list that the slot writes to, so it is destroyed before
    // them and the slot cannot run on dead locals.
    QObject listening; // ends the connection with the test
    // A changed row in the Program Manager is taken as the moment the switch was served.
    QObject::connect(programs().List(), &QListWidget::currentRowChanged, &listening, [&](int row) {
        served.push_back(passes());
        opened << QString::number(row);
    });
    // After the pass that asks, the main thread is busy for a while (a repaint, a
    // slow window), so that the next tick is queued by the time the load timer
    // is due: that tick must not put the request off.
    SetProbeCallHook([&](const ProbeCall &c) {
        // The hook sees other probe calls as well; just those that ask for a program matter here.
        if (c.inConn != "request")
            return;
        requested.push_back(passes());
        // Runs once control is back in the event loop and blocks it for 30 ms, so the load timer
        // and the next tick both fall due while nothing can be served.
        QTimer::singleShot(0, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    });
    ClearProbeCalls();
    window->Session().Clock().SetPaused(false);
    for (size_t k = 1; k <= 5; ++k) {
        src->Ops().open(src->Record(), "src,,,once:program:1:r");
        // Waits for this request to be served before the next one is made, so the entries of
        // requested and served with the same index belong together.
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.size() == k; }, 10000)) << "request " << k;
        // Some passes without a request before the next one.
        const long now = passes();
        ASSERT_TRUE(QTest::qWaitFor([&] { return passes() >= now + 3; }, 10000));
    }
    window->Session().Clock().SetPaused(true);
    // Each request moves one program on from row 0 and wraps after row 2: 1, 2, 0, 1, 2.
    EXPECT_EQ(opened, (QStringList{"1", "2", "0", "1", "2"}));
    // One request for each open, none repeated. ASSERT, because the loop below reads five entries.
    ASSERT_EQ(requested.size(), 5u);
    // At most one pass may lie between asking and switching. Asked at a count of 12, a switch at
    // 13 still passes and one at 14 does not.
    for (size_t k = 0; k < 5; ++k)
        EXPECT_LE(served[k] - requested[k], 1) << "request " << k + 1 << " made in pass " << requested[k]
                                               << ", served after pass " << served[k];
}

TEST_F(ProgramsTest, AProgramRequestGoesBeforeADesktopRequestAndMissingDesktopsAreDropped)
{
    // Another desktop to load, with one module of its own.
    view()->AddModule(10, 10, true, "77", "test_sink.dll");
    saveAs("other.gxd");
    // Starts from an empty desktop, so the module with id 77 is in other.gxd and not in show.gxd.
    // That is how the loaded desktop is recognised below.
    window->Session().Document().NewDesktop();
    threePrograms();
    place("test_src1.dll", "p,,,program:1:r");
    TModule *loader = place("test_src1.dll", "d,,,desktop:" + path("other.gxd"));
    // Both modules ask during the same tick, so the two requests are pending together when the
    // timer is served.
    window->Session().Tick();
    // Serves one request per call. Were the desktop loaded first, the program request would hit a
    // list it was not made for.
    window->Session().ServeLoadTimer();
    EXPECT_EQ(store().CurrentProgram(), 1);
    EXPECT_EQ(window->Session().Document().FileName(), path("show.gxd")) << "the desktop request waits";
    EXPECT_EQ(THostRequests::Instance().PendingDesktop, path("other.gxd"));
    window->Session().ServeLoadTimer();
    EXPECT_EQ(window->Session().Document().FileName(), path("other.gxd"));
    // Guards the access to the first module on the next line.
    ASSERT_EQ(view()->Count(), 1);
    EXPECT_EQ(view()->Modules()[0]->Id(), "77");
    (void)loader;

    // A file that does not exist: dropped without a word.
    messages.clear();
    // Called as a module would call it, with UTF-8 bytes that live just until the end of this
    // statement. The path checked later must therefore be the host's own copy.
    THostRequests::LoadDesktopCallback(path("nowhere.gxd").toUtf8().constData());
    window->Session().ServeLoadTimer();
    EXPECT_TRUE(THostRequests::Instance().PendingDesktop.isEmpty());
    EXPECT_EQ(window->Session().Document().FileName(), path("other.gxd"));
    EXPECT_TRUE(messages.isEmpty());
    // The status bar stays empty as well as the message list, so a module asking for a missing
    // file does not disturb a running show.
    EXPECT_TRUE(window->StatusPanels().Text(0).isEmpty());
}

TEST_F(ProgramsTest, MalformedProgramListsKeepNumbersAndNamesInStep)
{
    saveAs();
    window->Session().Document().NewDesktop();
    // After the empty first line come a word, a second 0 and a 3 with blanks around it. The first
    // two are dropped, the 3 is trimmed and kept, which leaves 0, 1, 2, 3.
    writeText(path("show.gxp"), "\r\n0\r\nabc\r\n1\r\n2\r\n0\r\n 3 \r\n");
    writeText(programFile(0), "Zero|100\r\n");
    // 1 is missing, 2 is empty.
    writeText(programFile(2), "");
    writeText(programFile(3), "Three|0\r\n");
    window->Session().Document().OpenDesktop(path("show.gxd"));
    EXPECT_EQ(store().ProgramNumbers(), (QStringList{"0", "1", "2", "3"}));
    // A missing or empty file gives an empty name instead of no name. Skipping it would move
    // "Three" to row 1, beside number 1.
    EXPECT_EQ(store().ProgramNames(), (QStringList{"Zero", "", "", "Three"}));
    EXPECT_EQ(programs().List()->count(), 4);
    // The status text names the missing file, the entry that is no number and the repeated one, so
    // the user learns of each dropped or unreadable entry.
    EXPECT_TRUE(window->StatusPanels().Text(0).contains("show.001")) << window->StatusPanels().Text(0).toStdString();
    EXPECT_TRUE(window->StatusPanels().Text(0).contains("\"abc\"")) << window->StatusPanels().Text(0).toStdString();
    EXPECT_TRUE(window->StatusPanels().Text(0).contains("\"0\" repeats an earlier entry"))
        << window->StatusPanels().Text(0).toStdString();
    EXPECT_EQ(store().CurrentProgramName(), "Zero");

    // Opening the empty one says so and keeps its listed (empty) name, not Zero's.
    messages.clear();
    // Row 2 is number 2, the file with nothing in it. The switch still succeeds, with a warning.
    ASSERT_TRUE(store().SwitchProgram(2));
    EXPECT_EQ(messages, QStringList{"Warning: Program file is empty!"});
    EXPECT_EQ(store().CurrentProgramName(), "");
    EXPECT_EQ(scenes().Count(), 0);
    ASSERT_TRUE(store().SwitchProgram(3));
    // The empty file sets no fade time, so Zero's 100 is still in force when program 2 is saved on
    // leaving. The name before the bar is its own empty one.
    EXPECT_EQ(fileText(programFile(2)), "|100\r\n");
    EXPECT_EQ(fileText(programFile(0)), "Zero|100\r\n") << "untouched while not current";
}

TEST_F(ProgramsTest, AHundredThousandEntryListKeepsItsNumbersInOrderAndSumsUpItsFaults)
{
    saveAs();
    window->Session().Document().NewDesktop();
    QString list = "\r\n";
    QStringList expected;
    for (int n = 0; n < 100000; ++n) {
        list += QString::number(n) + "\r\n";
        expected << QString::number(n);
        // True for 100 values of n, so 100 repeats and 100 non-numbers go in. n / 2 is never above
        // n, so that number is already in the list: 1000 adds 500 again.
        if (n % 1000 == 0)
            list += QString::number(n / 2) + "\r\nx" + QString::number(n) + "\r\n"; // a repeat, a non-number
    }
    writeText(path("show.gxp"), list);
    writeText(programFile(0), "Zero|100\r\n");
    // Just the first and the last program get a file. Reading "Last" in the last row proves that
    // no row slipped on the way.
    writeText(programFile(99999), "Last|0\r\n");
    window->Session().Document().OpenDesktop(path("show.gxd"));
    EXPECT_EQ(store().ProgramNumbers(), expected);
    ASSERT_EQ(store().ProgramNames().size(), 100000);
    EXPECT_EQ(store().ProgramNames().front(), "Zero");
    EXPECT_EQ(store().ProgramNames().back(), "Last");
    EXPECT_EQ(store().ProgramNames().count(QString()), 99998);
    // 99 998 missing files, 100 repeats and 100 entries that are no number: ten
    // are named, the rest counted.
    const QString status = window->StatusPanels().Text(0);
    EXPECT_TRUE(status.contains("\"x0\" is not a program number")) << status.toStdString();
    // 99 998 + 100 + 100 makes 100 198 problems; less the ten that are named, 100 188 are left.
    EXPECT_TRUE(status.endsWith(" 100188 more problems were found.")) << status.toStdString();
}

TEST_F(ProgramsTest, AListWithOnlyItsEmptyFirstLineOpensNoProgram)
{
    saveAs();
    window->Session().Document().NewDesktop();
    // The empty first line belongs to the format, so this is a valid list with no entries and not
    // a damaged one.
    writeText(path("show.gxp"), "\r\n");
    window->Session().Document().OpenDesktop(path("show.gxd"));
    EXPECT_TRUE(store().ProgramNumbers().isEmpty());
    EXPECT_EQ(programs().List()->count(), 0);
    // Saving writes no program; a new one can still be made.
    saveAs();
    EXPECT_EQ(fileText(path("show.gxp")), "\r\n");
    store().Commands().New();
    // With no numbers in use the lowest free one is 0.
    EXPECT_EQ(store().ProgramNumbers(), QStringList{"0"});
    // New does not make the program current, even when it is the first, so the switch has to be
    // asked for.
    EXPECT_TRUE(store().SwitchProgram(0));
    // The name counts the programs already there plus one, here 0 + 1. The plain "Program" belongs
    // to a new desktop.
    EXPECT_EQ(store().CurrentProgramName(), "Program 1");
}

TEST_F(ProgramsTest, ALoneSceneLineAtTheEndIsKeptWithoutModules)
{
    TModule *a = sceneProbe("a");
    saveAs();
    // The text ends right after the last scene's line, without a line break, module lines or the
    // closing empty line. A reader that stores a scene when it meets the empty line would lose
    // this one.
    writeText(programFile(0), QString("P|0\r\nFirst|10|-1\r\n%1|x\r\n\r\nLast|20|500").arg(a->Id()));
    window->Session().Document().OpenDesktop(path("show.gxd"));
    ASSERT_EQ(scenes().Count(), 2);
    EXPECT_EQ(scenes().Scene(0).ModuleIds.size(), 1);
    EXPECT_EQ(scenes().Scene(1).Name, "Last");
    EXPECT_EQ(scenes().Scene(1).AdvanceAfter, 500);
    EXPECT_TRUE(scenes().Scene(1).ModuleIds.isEmpty());
    // Fields that are not numbers: fade 0, no advance.
    writeText(programFile(0), "P|x\r\nS|y|z\r\n");
    window->Session().Document().OpenDesktop(path("show.gxd"));
    ASSERT_EQ(scenes().Count(), 1);
    // The text "y" does not stop the scene from being read. The advance falls back to -1, not 0,
    // because -1 is the value that means no advance.
    EXPECT_EQ(scenes().Scene(0).FadeTime, 0);
    EXPECT_EQ(scenes().Scene(0).AdvanceAfter, -1);
}

TEST_F(ProgramsTest, AFailedWriteLeavesTheOldFileIntact)
{
    TModule *a = sceneProbe("a");
    scenes().Edits().Add();
    saveAs();
    const QString before = fileText(programFile(0));
    // A scene text far beyond what the file system lets this process write.
    setState(a, QString(200000, 'x'));
    // Puts the long text into the scene, so the save below has about 200 000 characters to write
    // against a limit of 65 536 bytes.
    scenes().Edits().Store();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowers the soft limit and keeps the hard one, because a process without privileges can raise
    // the soft limit again but not the hard one.
    small.rlim_cur = 64 * 1024;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write that the program can report. This must be in place before the limit is.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        // Calls the writing step directly, so the exception arrives here and is not turned into a
        // message on the way.
        store().saveProgram(programFile(0), "P");
    } catch (const EFCreateError &) {
        raised = true;
    }
    // Undone before the checks, so that writing the test's own output is not held to the limit.
    // The signal is restored last, while the limit is already back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    EXPECT_EQ(fileText(programFile(0)), before);
    // The three are the desktop, its program list and program 0. A fourth would be the remains of
    // the failed write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file left behind";
}

TEST_F(ProgramsTest, RemovingAModuleRewritesEveryProgramFile)
{
    TModule *a = sceneProbe("a");
    TModule *b = sceneProbe("b");
    // Copied now, because the module is deleted further down while its id is still needed for the
    // checks.
    const QString idA = a->Id(), idB = b->Id();
    threePrograms();
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(store().SwitchProgram(k));
        // Flags are set anew in each round, since switching to a program that has no scenes clears
        // them.
        a->SetUsedForScene(true);
        b->SetUsedForScene(true);
        scenes().Edits().Add();
        scenes().Edits().Add();
    }
    // The middle program is current, so files before and after it in the list have to be rewritten
    // without being open.
    ASSERT_TRUE(store().SwitchProgram(1));
    saveAs();
    const QString untouched = fileText(programFile(2));
    view()->DeleteModule(a);
    for (int k = 0; k < 3; ++k) {
        const QString text = fileText(programFile(k));
        EXPECT_FALSE(text.contains(idA + "|")) << k;
        // Two scenes per program, so b must still appear twice: the scenes stay and lose nothing
        // but a's line.
        EXPECT_EQ(text.count(idB + "|b"), 2) << k;
    }
    // The current program's scenes in memory must change along with the files, or the next save
    // would bring the deleted module back.
    EXPECT_EQ(scenes().Scene(0).ModuleIds, QStringList{idB});
    // A module without scenes changes no file.
    const QString before = fileText(programFile(2));
    view()->DeleteModule(place("test_sink.dll"));
    EXPECT_EQ(fileText(programFile(2)), before);
    // Shows that the first removal really changed program 2's file, so the equality above is not
    // simply that of a file nothing ever writes.
    EXPECT_NE(untouched, before);
}

TEST_F(ProgramsTest, TheProgramManagerWindowDrivesTheCommands)
{
    saveAs();
    programs().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&programs()));
    clickTool(&programs(), "New");
    clickTool(&programs(), "New");
    EXPECT_EQ(programs().List()->count(), 3);
    // The commands act on the selected row, not on the current program, which is still 0 here.
    programs().Select(2);
    texts = {"Last"};
    clickTool(&programs(), "Rename");
    EXPECT_EQ(programs().List()->item(2)->text(), "Last");
    clickTool(&programs(), "Move up");
    EXPECT_EQ(store().ProgramNames(), (QStringList{"Program", "Last", "Program 2"}));
    // The selection goes along with the moved entry, so pressing the button again would move the
    // same program further.
    EXPECT_EQ(programs().Selected(), 1);
    QListWidget *list = programs().List();
    // visualItemRect is given in the viewport's coordinates, so the clicks go to the viewport and
    // not to the list itself.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(store().CurrentProgram(), 1);
    EXPECT_EQ(store().CurrentProgramName(), "Last");
    clickTool(&programs(), "Duplicate");
    EXPECT_EQ(programs().List()->count(), 4);
    answers = {true};
    // Row 3 is the copy just made. It is not current, so "Last" stays open while it is deleted.
    programs().Select(3);
    clickTool(&programs(), "Delete");
    EXPECT_EQ(programs().List()->count(), 3);
    // Without a selection the commands do nothing.
    programs().Select(-1);
    // If Rename did ask without a selection, it would be given this name, and the check below
    // would find it.
    texts = {"Nope"};
    clickTool(&programs(), "Rename");
    EXPECT_FALSE(store().ProgramNames().contains("Nope"));
    // Closing the window unticks its setting.
    programs().close();
    EXPECT_FALSE(GxSettings()->ProgramManager);
}

TEST_F(ProgramsTest, TheManagerWindowsAreStillOpenAtTheNextStartAfterExit)
{
    // Both settings must be on beforehand, or finding them on at the end would say nothing.
    ASSERT_TRUE(GxSettings()->ProgramManager);
    ASSERT_TRUE(GxSettings()->SceneManager);
    window->show();
    programs().show();
    scenes().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scenes()));
    // The user closes the main window; the application then quits and closes
    // every window it still has.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // Ends the event loop after ten seconds if the application does not quit by itself, so a
    // failure cannot hang the whole run.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, qApp, &QCoreApplication::quit);
    safety.start(10000);
    QApplication::exec();
    // A single-shot timer turns inactive when it fires, so one still active means that closing the
    // windows ended the loop and the timer did not.
    EXPECT_TRUE(safety.isActive()) << "the application did not quit with its last window";
    // Closing a manager window by hand turns its setting off, as the test above shows. Being
    // closed by the exit must not, or the windows would be missing at the next start.
    EXPECT_TRUE(GxSettings()->ProgramManager);
    EXPECT_TRUE(GxSettings()->SceneManager);
}
