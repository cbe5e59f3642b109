// Undo and redo of desktop edits: every kind of edit, made the way a user makes
// it, is taken back to the very bytes of the file it started from and made
// again to the bytes of the edited desktop; the scene Store's Ctrl+Z keeps its
// place; the history starts again with New and Open; programs on disk stay.
#include "show_fixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QUndoStack>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "shell/TformDetails.h"
#include "show/DesktopTextFile.h"
#include "show/ProgramFiles.h"
#include "show/TDesktopUndo.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Makes desktop edits through the menus, mouse and keys of a shown window and compares the
// desktop's text before the edit, after it, after undo and after redo. SetUp builds a small
// desktop and saves it; restart() opens that file again, so a test can begin from known bytes and
// an empty undo stack. Modules a test adds by itself are no user edits, so the tests call Reset()
// or NoteEdit() before the step they want to judge. Some edits finish only through the event loop,
// and waitFor() runs it until they show.
class UndoTest : public ShowTest {
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        window->resize(1000, 700);
        window->show();
        // a -> b, c alone, h hidden, p a Pulse with settings.
        TModule *a = view()->AddModule(20, 20, true, "11", "test_1x1.dll");
        TModule *b = view()->AddModule(20, 200, true, "22", "test_1x1.dll");
        view()->AddModule(150, 20, true, "33", "test_1x1.dll");
        view()->AddModule(150, 200, true, "44", "test_1x1.dll")->SetHidden(true);
        TModule *p = view()->AddModule(260, 20, true, "55", "in_ticker.dll");
        p->Ops().open(p->Record(), "250");
        // This wire gives the edits something to break: "unwire" removes it, deleting or cutting
        // one of its ends must bring it back on undo, and a wire 22 -> 11 would close a loop with
        // it.
        view()->Wiring().ConnectLoaded(a, 1, b, 1);
        // Saved last, so the file holds the hidden module, the ticker's 250 and the wire.
        startFile = saveAs();
    }
    // Opens the start file afresh: a desktop without history.
    void restart()
    {
        // The rename edit leaves its canned answer in the view; without this it would still be
        // there for the edits that follow.
        view()->AskTitle = {};
        // A details window left by an earlier edit would upset the tests that expect exactly one
        // and take the first in the list.
        window->Details().CloseAll();
        ASSERT_TRUE(window->Session().Document().OpenDesktop(startFile));
    }
    QString text() const { return DesktopText::DesktopText(*window->Desktop()); }
    // Looked up anew at each use: undo and redo can remove a module and bring it back, so a
    // pointer kept across them may no longer be good. The answer is null when the id is not on the
    // desktop.
    TModule *m(const char *id) const { return window->Desktop()->FindById(id); }
    // Clears the old selection first, so the ids given are the whole selection. Each id must
    // exist, as the result of m() is used unchecked.
    void select(std::initializer_list<const char *> ids)
    {
        view()->Selection().SelectAll(false);
        for (const char *id : ids)
            m(id)->SetSelected(true);
    }
    // Moves the pointer to the place before clicking, so that a module being carried is there when
    // the click drops it. The point is in canvas coordinates.
    void clickCanvas(const QPoint &at)
    {
        QMouseEvent move(QEvent::MouseMove, at, view()->Canvas()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view()->Canvas(), &move);
        QTest::mouseClick(view()->Canvas(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Runs the event loop for at most 200 rounds of about 10 ms each and stops as soon as the
    // condition holds. It gives up without failing the test, so the caller has to check the result
    // itself.
    static void waitFor(const std::function<bool()> &done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // count() includes steps that were undone and can be redone, while index() tells how many are
    // applied now: after one edit and its undo, count is 1 and index is 0.
    QUndoStack &stack() { return window->Session().Undo().Stack(); }

    QString startFile;
};

} // namespace

TEST_F(UndoTest, EveryEditKindIsUndoneToTheStartingBytesAndRedoneToTheEditedOnes)
{
    const TExternal *oneByOne = GxRegistry().Find("test_1x1.dll");
    ASSERT_NE(oneByOne, nullptr);
    const struct {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        {"place from the pop-up", [&] { window->PlaceModule(*oneByOne, true); }},
        {"place from the menu, carried and dropped",
         [&] {
             // With false the module is not dropped yet; the click on the canvas places it, and
             // both together must make one step.
             window->PlaceModule(*oneByOne, false);
             clickCanvas(QPoint(500, 300));
         }},
        {"delete a wired module",
         [&] {
             // 22 is the target of the start wire, so undo has to restore the module and the wire
             // that went with it.
             select({"22"});
             window->MainMenus().Action("actionDelete")->trigger();
         }},
        {"cut two",
         [&] {
             // 11 is the source of the start wire and 55 has settings, so undo must bring back
             // both of these with the modules.
             select({"11", "55"});
             window->MainMenus().Action("actionCut")->trigger();
         }},
        {"paste",
         [&] {
             select({"11", "22"});
             // Copy must leave no step of its own, as the whole sequence may count only one.
             window->MainMenus().Action("actionCopy")->trigger();
             window->MainMenus().Action("actionPaste")->trigger();
             clickCanvas(QPoint(400, 400));
         }},
        {"paste array",
         [&] {
             select({"33"});
             window->MainMenus().Action("actionCopy")->trigger();
             window->EditCommands().PasteArray(3, 10, true);
             clickCanvas(QPoint(300, 450));
         }},
        {"move a group",
         [&] {
             select({"11", "33"});
             TModule *a = m("11");
             QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
             // The events go to the module, so the canvas point is turned into the module's own
             // coordinates, and this before the drag changes its position.
             const QPoint to = a->mapFrom(view()->Canvas(), QPoint(90, 70));
             // Built by hand so that it says the left button is held while no button changed,
             // which is what a drag sends.
             QMouseEvent move(QEvent::MouseMove, to, a->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QCoreApplication::sendEvent(a, &move);
             QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, to);
         }},
        {"wire", [&] { DragPort(m("33")->Output(1), m("11")->Input(1)); }},
        {"wire that replaces one and breaks a loop", [&] { DragPort(m("22")->Output(1), m("11")->Input(1)); }},
        {"unwire",
         [&] { QTest::mouseRelease(m("22"), Qt::RightButton, {}, m("22")->Input(1)->pos() + QPoint(8, 8)); }},
        {"rename by a click on the title",
         [&] {
             view()->AskTitle = [](const QString &) { return std::optional<QString>("Renamed"); };
             QTest::mouseClick(m("33"), Qt::LeftButton, Qt::NoModifier, m("33")->Face().TitleRect().center());
             // The new title may arrive only through later events, and the text must not be
             // compared before it does.
             waitFor([&] { return m("33")->Title() == "Renamed"; });
         }},
        {"colour",
         [&] {
             select({"11", "22"});
             view()->Selection().SetSelectedColor(0x0000FF);
         }},
        {"hide",
         [&] {
             select({"11", "33"});
             window->MainMenus().Action("actionHide")->trigger();
         }},
        {"show",
         [&] {
             // 44 is the one module hidden in the start file; showing a visible one would change
             // nothing and fail the check that the edit had an effect.
             select({"44"});
             window->MainMenus().Action("actionShow")->trigger();
         }},
        {"bring to front",
         [&] {
             select({"11", "33"});
             window->MainMenus().Action("actionBringToFront")->trigger();
         }},
        {"send to back",
         [&] {
             select({"33", "55"});
             window->MainMenus().Action("actionSendToBack")->trigger();
         }},
        {"settings in the details window",
         [&] {
             QTest::mouseClick(m("55"), Qt::LeftButton, Qt::NoModifier, m("55")->Face().SettingsIconRect().center());
             ASSERT_EQ(window->Details().Windows().size(), 1u);
             auto *spin = window->Details().Windows()[0]->Client()->findChild<QSpinBox *>();
             ASSERT_NE(spin, nullptr);
             spin->setValue(777);
             // setValue() is a change by the program, not by a key; the key release sent after it
             // stands for the end of the user's input.
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
             QCoreApplication::sendEvent(spin, &release);
             waitFor([&] { return stack().count() == 1; });
         }},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        restart();
        const QString start = text();
        e.edit();
        const QString edited = text();
        // An edit that did nothing would pass the undo checks below without proving anything.
        ASSERT_NE(edited, start);
        ASSERT_EQ(stack().count(), 1) << "one edit, one step";
        window->EditCommands().EditUndo();
        EXPECT_EQ(text(), start);
        window->EditCommands().EditRedo();
        EXPECT_EQ(text(), edited);
        // Undone a second time because redo has to leave the step able to go back again.
        window->EditCommands().EditUndo();
        EXPECT_EQ(text(), start);
    }
}

TEST_F(UndoTest, UndoingAWireTellsItsTargetThatNothingFeedsItAnyMore)
{
    TModule *src = place("test_src1.dll", "src,,3000");
    TModule *sink = place("test_1x1.dll", "sink,,");
    view()->NoteEdit(); // the two placed modules are one step, the wire the next
    DragPort(src->Output(1), sink->Input(1));
    ASSERT_EQ(src->Output(1)->Target(), sink);
    window->Session().Tick();
    // Searches the calls recorded since the last clear, in any order, so an old call would satisfy
    // it too; that is why ClearProbeCalls() stands before each new question.
    auto sinkGot = [](unsigned value) {
        for (const ProbeCall &c : ProbeCalls())
            if (c.label == "sink" && c.input == 1 && c.value == value)
                return true;
        return false;
    };
    ASSERT_TRUE(sinkGot(3000));
    ClearProbeCalls();
    // No pass runs between this undo and the check, so the 0 has to reach the sink through the
    // undo itself.
    stack().undo();
    EXPECT_EQ(src->Output(1)->Target(), nullptr);
    EXPECT_TRUE(sinkGot(0)) << "the sink keeps showing the 3000 its wire brought";
    // Redo brings the wire and its value back at the next pass.
    stack().redo();
    // Cleared after the redo, so the 3000 found below can come only from the pass.
    ClearProbeCalls();
    window->Session().Tick();
    EXPECT_TRUE(sinkGot(3000));
}

TEST_F(UndoTest, UndoPutsSettingsBackIntoTheOpenDetailsWindow)
{
    restart();
    QTest::mouseClick(m("55"), Qt::LeftButton, Qt::NoModifier, m("55")->Face().SettingsIconRect().center());
    // Finds the control each time instead of keeping a pointer, which stays right even if undo
    // builds the panel anew.
    auto spin = [this] { return window->Details().Windows()[0]->Client()->findChild<QSpinBox *>(); };
    spin()->setValue(300);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(spin(), &release);
    waitFor([&] { return stack().count() == 1; });
    window->EditCommands().EditUndo();
    EXPECT_EQ(m("55")->SaveSettings(), "250");
    EXPECT_EQ(spin()->value(), 250);
    // The edit to 300 made the index 1 and undo made it 0. If writing 250 into the control were
    // taken for an edit, a new step would be pushed and the index would be 1 again.
    EXPECT_EQ(stack().index(), 0) << "putting the panel back is no new edit";
}

TEST_F(UndoTest, UndoOfADetailsEditKeepsWhatTheModulesOwnPanelChangedBefore)
{
    restart();
    TModule *s = view()->AddModule(400, 20, true, "66", "in_toggle.dll");
    // The toggle was added by the test; with the history emptied here, the one step counted later
    // is the details edit.
    window->Session().Undo().Reset();
    ASSERT_EQ(s->SaveSettings(), ",0,,,0,");
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, s->Face().SettingsIconRect().center());
    ASSERT_EQ(window->Details().Windows().size(), 1u);
    // The switch is turned on on its panel while its details are open...
    QWidget *face = s->childAt(QPoint(16, 40)); // the button face, 16 x 16 at (8, 32)
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face, Qt::LeftButton);
    ASSERT_EQ(s->SaveSettings(), "1,0,,,0,");
    // ... then its group is set in the details window.
    auto *spin = window->Details().Windows()[0]->Client()->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    QTest::keyClick(spin, Qt::Key_Up);
    waitFor([&] { return stack().count() == 1; });
    // One step after two changes: the click on the module's own panel made none, only the details
    // edit did.
    ASSERT_EQ(stack().count(), 1);
    ASSERT_EQ(s->SaveSettings(), "1,1,,,0,");
    window->EditCommands().EditUndo();
    // The first field is the switch, the second the group. The state to go back to must be the one
    // just before the details edit, "1,0"; the one from when the window opened, ",0", would turn
    // the switch off as well.
    EXPECT_EQ(s->SaveSettings(), "1,0,,,0,") << "only the details edit is taken back";
    window->EditCommands().EditRedo();
    EXPECT_EQ(s->SaveSettings(), "1,1,,,0,");
}

TEST_F(UndoTest, KeysUndoTheLatestFirstAndAStoreRightAfterAnEditBeforeTheEdit)
{
    restart();
    // Qt gives shortcuts to the active window only, so the keys below would do nothing without
    // this.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString start = text();
    select({"11"});
    window->MainMenus().Action("actionHide")->trigger();
    const QString hidden = text();
    // Two edits; Ctrl+Z takes back the later, Ctrl+Shift+Z and Ctrl+Y redo.
    select({"33"});
    window->MainMenus().Action("actionBringToFront")->trigger();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), hidden);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), start);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), hidden);
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    const QString both = text();
    EXPECT_NE(both, hidden);

    // A scene Store after the edits is what Ctrl+Z takes back first.
    TModule *probe = view()->AddModule(400, 400, true, "66", "test_scene.dll");
    probe->Ops().open(probe->Record(), "p,,");
    probe->SetUsedForScene(true);
    scenes().Edits().Add();
    window->Session().Undo().Reset(); // the probe was put there by the test, not by an edit
    select({"22"});
    window->MainMenus().Action("actionHide")->trigger();
    setState(probe, "stored");
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_EQ(scenes().Scene(0).ModuleTexts, QStringList{"stored"});
    // Taken with 22 already hidden: the first Ctrl+Z may change only the scene, and the second has
    // to show 22 again.
    const QString beforeUndo = text();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(scenes().Scene(0).ModuleTexts, QStringList{"stored"});
    EXPECT_EQ(text(), beforeUndo) << "the Store went first, the desktop stays";
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(m("22")->Hidden());

    // An edit after a Store ends the Store's chance: Ctrl+Z takes the edit.
    QTest::keyClick(window.get(), Qt::Key_F3);
    select({"33"});
    window->MainMenus().Action("actionHide")->trigger();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(m("33")->Hidden());
    // The Store made just before hiding 33 is still there, so that Ctrl+Z reached the desktop edit
    // and not the scene.
    EXPECT_EQ(scenes().Scene(0).ModuleTexts, QStringList{"stored"});
}

TEST_F(UndoTest, NewAndOpenClearTheHistoryAndUndoLeavesProgramFilesAlone)
{
    restart();
    TModule *probe = view()->AddModule(400, 400, true, "66", "test_scene.dll");
    probe->Ops().open(probe->Record(), "p,,");
    probe->SetUsedForScene(true);
    scenes().Edits().Add();
    const QString file = saveAs();
    window->Session().Undo().Reset(); // the probe was put there by the test, not by an edit
    const QString program = ProgramFiles::ProgramFileName(file, 0);
    ASSERT_TRUE(fileText(program).contains("66|"));

    // Delete writes the programs (the module leaves the scenes); undo brings
    // the module back and writes nothing.
    select({"66"});
    window->MainMenus().Action("actionDelete")->trigger();
    // Read from disk right after the delete, with no save in between. The later comparisons with
    // this text show that neither undo nor redo writes the file again.
    const QString afterDelete = fileText(program);
    EXPECT_FALSE(afterDelete.contains("66|"));
    window->EditCommands().EditUndo();
    ASSERT_NE(m("66"), nullptr);
    EXPECT_EQ(fileText(program), afterDelete);
    window->EditCommands().EditRedo();
    EXPECT_EQ(m("66"), nullptr);
    EXPECT_EQ(fileText(program), afterDelete);
    EXPECT_TRUE(window->Session().Document().Modified());

    // Makes sure there is a history to lose, or the zero after opening would prove nothing.
    ASSERT_TRUE(stack().canUndo());
    ASSERT_TRUE(window->Session().Document().OpenDesktop(file));
    EXPECT_EQ(stack().count(), 0);
    select({"11"});
    window->MainMenus().Action("actionHide")->trigger();
    ASSERT_EQ(stack().count(), 1);
    window->Session().Document().SetModified(false);
    window->FileCommands().FileNew();
    EXPECT_EQ(stack().count(), 0);
}
