// The desktop editor driven with the mouse and the menus: selecting, moving,
// bands, order, layers, clipboard, paste array, the lock, the view options.
#include "host_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include "desktop/TConnector.h"
#include "shell/TformDetails.h"
#include "shell/TformGlimmerax.h"
#include "show/DesktopClipboard.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Each test gets a real main window and works through its desktop view: mouse events go straight
// to the widgets, commands go through the menu actions or EditCommands(), and results are read
// back from the modules.
class EditorTest : public HostTest {
protected:
    void SetUp() override
    {
        // The base is set up before the window is built, and TearDown goes in the reverse order.
        HostTest::SetUp();
        window = std::make_unique<TformGlimmerax>(TestAppDir());
        window->resize(1000, 700);
        // isVisible() is true for a child widget only when its ancestors are shown, so the checks
        // on hidden and carried modules depend on this call.
        window->show();
        d = window->Desktop();
    }
    void TearDown() override
    {
        // The window goes first, while what the base set up still stands. d was obtained from it
        // and is not used after this.
        window.reset();
        HostTest::TearDown();
    }
    QWidget *canvas() const { return d->Canvas(); }
    // Mouse move with the left button held, in canvas coordinates, sent to w.
    static void moveHeld(QWidget *w, const QPoint &canvasPos, QWidget *canvas)
    {
        // canvas must be w itself or one of its ancestors, as mapFrom requires. For a module that
        // has moved during the drag the local point differs from the one at the press.
        const QPoint local = w->mapFrom(canvas, canvasPos);
        // A move has no button of its own, so button() is NoButton; the held one is reported in
        // buttons(), which tells a drag from a hover.
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent delivers before it returns, so a test can check positions on the next line,
        // and the event can live on the stack.
        QCoreApplication::sendEvent(w, &move);
    }
    // Takes a point in w's own coordinates, unlike moveHeld. With no button held, QApplication
    // passes a move on only to a widget that has mouse tracking on, so these tests rely on that as
    // well.
    static void hover(QWidget *w, const QPoint &local)
    {
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    // The ids in list order, which is also the stacking order from bottom to top.
    std::vector<QString> order() const
    {
        std::vector<QString> ids;
        for (TModule *m : d->Modules())
            ids.push_back(m->Id());
        return ids;
    }

    std::unique_ptr<TformGlimmerax> window;
    // Borrowed from window and valid only as long as it lives.
    TDesktopView *d = nullptr;
};

TEST_F(EditorTest, CtrlClickSelectsAGroupThatMovesTogether)
{
    TModule *a = d->AddModule(20, 20, true, "a", "test_1x1.dll");
    // The first number is the top and the second the left: b starts at x 40, y 200.
    TModule *b = d->AddModule(200, 40, true, "b", "test_1x1.dll");
    TModule *c = d->AddModule(300, 300, true, "c", "test_1x1.dll");
    QTest::mouseClick(a, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    QTest::mouseClick(b, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(a->Selected() && b->Selected() && !c->Selected());

    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The press at (5, 5) inside a was at canvas point (25, 25). Moving to (55, 75) is a step of
    // 30 right and 50 down, which all selected modules make.
    moveHeld(a, QPoint(20 + 5 + 30, 20 + 5 + 50), canvas());
    // a has moved under the cursor, so the release point is worked out again: (55, 75) less a's
    // new position (50, 70) is (5, 5).
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, a->mapFrom(canvas(), QPoint(55, 75)));
    EXPECT_EQ(a->pos(), QPoint(50, 70));
    // From x 40, y 200 by the same step of (30, 50), although the mouse events went to a only.
    EXPECT_EQ(b->pos(), QPoint(70, 250));
    EXPECT_EQ(c->pos(), QPoint(300, 300));

    // Ctrl+click again takes one out; a plain press on an unselected module
    // leaves it alone in the selection.
    QTest::mouseClick(b, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(b->Selected());
    // Only a is still selected here. The press on c has no Ctrl, so it must drop a; with Ctrl it
    // would have added c.
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(a->Selected());
}

TEST_F(EditorTest, GroupCannotBeDraggedPastTheDesktopsTopLeft)
{
    TModule *a = d->AddModule(100, 100, true, "a", "test_1x1.dll");
    TModule *b = d->AddModule(30, 200, true, "b", "test_1x1.dll");
    // Both modules must be selected, or b would not hold back the drag of a.
    d->Selection().SelectAll(true);
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    moveHeld(a, QPoint(5, 5), canvas()); // 100 left and up: b may move only 30 up
    QTest::mouseRelease(a, Qt::LeftButton);
    // The press was at canvas point (105, 105), so the mouse asks for 100 left and 100 up. The
    // limit is found for each axis over the whole group: a's left of 100 allows the full 100 left,
    // b's top of 30 allows only 30 up.
    EXPECT_EQ(a->pos(), QPoint(0, 70));
    // b goes from (200, 30) by (-100, -30). Both take the same shortened step, so the distance
    // between them is kept.
    EXPECT_EQ(b->pos(), QPoint(100, 0));
}

TEST_F(EditorTest, RubberBandSelectsOnOverlapOnlyAndCtrlAdds)
{
    TModule *a = d->AddModule(20, 20, true, "a", "test_1x1.dll");
    TModule *b = d->AddModule(20, 300, true, "b", "test_1x1.dll");
    TModule *hidden = d->AddModule(200, 20, true, "h", "test_1x1.dll");
    hidden->SetHidden(true);
    const QRect ga = a->geometry();

    // A band whose edge only touches a's right side selects nothing.
    const int edge = ga.x() + ga.width();
    // edge is the first column to the right of a, since a QRect covers x to x + width - 1. The
    // band spans a's rows from 20 down, so only the columns keep it from a.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, 5));
    moveHeld(canvas(), QPoint(edge + 50, 80), canvas());
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 50, 80));
    EXPECT_FALSE(a->Selected());

    // One pixel of overlap selects; hidden modules count too.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(edge - 1, 5));
    // This band is drawn from right to left, without a move in between: the release point alone
    // sets its other corner. It ends at y 250, past the hidden module's top at 200 but short of b
    // at 300.
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 250));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(hidden->Selected());

    // Without Ctrl a new band replaces the selection, with Ctrl it adds.
    const QRect gb = b->geometry();
    // From (15, 295) to (25, 305): the band starts outside b and reaches a few pixels over its
    // corner, which is enough to select it.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, gb.topLeft() - QPoint(5, 5));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, gb.topLeft() + QPoint(5, 5));
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(a->Selected());
    // The same small band at a's corner, now with Ctrl. b lies far outside it and must keep its
    // selection from the band before.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ControlModifier, ga.topLeft() - QPoint(5, 5));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ControlModifier, ga.topLeft() + QPoint(5, 5));
    EXPECT_TRUE(a->Selected() && b->Selected());
}

TEST_F(EditorTest, BringToFrontAndSendToBackKeepTheDocumentedOrder)
{
    TModule *a = d->AddModule(10, 10, true, "A", "test_1x1.dll");
    TModule *b = d->AddModule(10, 200, true, "B", "test_1x1.dll");
    TModule *c = d->AddModule(10, 400, true, "C", "test_1x1.dll");
    a->SetSelected(true);
    b->SetSelected(true);
    window->MainMenus().Action("actionBringToFront")->trigger();
    // A and B move to the end of the list and keep their order between themselves.
    EXPECT_EQ(order(), (std::vector<QString>{"C", "A", "B"}));

    // Order A, B, C with B and C selected: send to back gives C, B, A.
    d->Selection().SelectAll(false);
    // The selection is cleared first, so this trigger checks that the command does nothing without
    // one.
    window->MainMenus().Action("actionSendToBack")->trigger(); // nothing selected: nothing moves
    EXPECT_EQ(order(), (std::vector<QString>{"C", "A", "B"}));
    a->SetSelected(true);
    window->MainMenus().Action("actionSendToBack")->trigger();
    // A single module simply goes to the start; C and B keep their order.
    EXPECT_EQ(order(), (std::vector<QString>{"A", "C", "B"}));
    d->Selection().SelectAll(false);
    c->SetSelected(true);
    window->MainMenus().Action("actionBringToFront")->trigger();
    // This brings the list back to A, B, C, the starting point for the next step.
    EXPECT_EQ(order(), (std::vector<QString>{"A", "B", "C"}));
    d->Selection().SelectAll(false);
    b->SetSelected(true);
    c->SetSelected(true);
    window->MainMenus().Action("actionSendToBack")->trigger();
    // Unlike bringing to front, this turns the selected modules round. It is as if each in turn
    // were put at the start: B first gives B, A, C, then C gives C, B, A.
    EXPECT_EQ(order(), (std::vector<QString>{"C", "B", "A"}));
    // The stacking follows the list: the last module lies on top.
    const QObjectList kids = canvas()->children();
    // Qt keeps child widgets in children() in stacking order, the last on top. After C, B, A
    // module A must therefore come later than B.
    EXPECT_GT(kids.indexOf(a), kids.indexOf(b));
}

TEST_F(EditorTest, LayersHideModulesUntilShowHiddenIsOn)
{
    TModule *a = d->AddModule(10, 10, true, "a", "test_1x1.dll");
    TModule *b = d->AddModule(10, 200, true, "b", "test_1x1.dll");
    a->SetSelected(true);
    window->MainMenus().Action("actionHide")->trigger();
    EXPECT_TRUE(a->Hidden());
    // Hidden() is the module's own layer flag, isVisible() what the widget shows. They part below,
    // where a hidden module is shown on request.
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    window->MainMenus().Action("actionShowHidden")->trigger();
    // The choice is held in the settings, not in the modules, so a stays Hidden() while it can be
    // seen.
    EXPECT_TRUE(GxSettings()->ShowHiddenModules);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->Selected()) << "toggling deselects hidden modules";
    // Select All takes hidden modules only while they are shown.
    window->MainMenus().Action("actionSelectAll")->trigger();
    EXPECT_TRUE(a->Selected());
    a->SetSelected(true);
    // Takes the hidden flag off the selected module.
    window->MainMenus().Action("actionShow")->trigger();
    EXPECT_FALSE(a->Hidden());
    // Switches the option off again. a stays visible because it is no longer hidden itself.
    window->MainMenus().Action("actionShowHidden")->trigger();
    EXPECT_TRUE(a->isVisible());
}

TEST_F(EditorTest, CopyAndPasteOfTwoWiredModulesGivesFreshUnwiredCopiesThatFollowTheCursor)
{
    TModule *src = d->AddModule(40, 40, true, "src", "test_src1.dll");
    // Gives src settings of its own; the comparison of SaveSettings() further down shows that the
    // copy takes them over.
    src->Ops().open(src->Record(), "src,,7");
    TModule *dst = d->AddModule(40, 300, true, "dst", "test_1x1.dll");
    // Ports count from 1. The checks on the wire below mean nothing without this connection, so
    // the test stops if it fails.
    ASSERT_TRUE(d->Wiring().ConnectLoaded(src, 1, dst, 1));
    d->Selection().SelectAll(true);
    window->MainMenus().Action("actionCopy")->trigger();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    // The clipboard carries the modules as plain text and as two types of their own; the XML type
    // holds the same bytes as the text in UTF-8.
    EXPECT_TRUE(clip->text().contains("<glimmeraxclipboard version=\"1.0\">"));
    EXPECT_FALSE(clip->data(DesktopClipboard::ModuleLinesType).isEmpty());
    EXPECT_EQ(clip->data(DesktopClipboard::ModuleXmlType), clip->text().toUtf8());

    window->MainMenus().Action("actionPaste")->trigger();
    ASSERT_EQ(d->Count(), 4);
    // Copies are added at the end of the list in the order of their originals: src and dst hold
    // places 0 and 1, their copies 2 and 3.
    TModule *srcCopy = d->Modules()[2];
    TModule *dstCopy = d->Modules()[3];
    EXPECT_FALSE(src->Selected());
    EXPECT_TRUE(srcCopy->Selected() && dstCopy->Selected());
    EXPECT_NE(srcCopy->Id(), src->Id());
    EXPECT_NE(dstCopy->Id(), dst->Id());
    EXPECT_NE(srcCopy->Id(), dstCopy->Id());
    // Both ends of the wire were copied, yet the wire between them is not.
    EXPECT_FALSE(srcCopy->Output(1)->Connected());
    EXPECT_EQ(srcCopy->SaveSettings(), src->SaveSettings());
    EXPECT_TRUE(src->Output(1)->Connected()) << "the originals keep their wire";

    // The pasted pair is hidden and follows the cursor, then stays where clicked.
    EXPECT_TRUE(d->Mouse().Carrying());
    // Copies stay out of sight until the cursor first moves over the canvas, which gives them a
    // place.
    EXPECT_FALSE(srcCopy->isVisible());
    hover(canvas(), QPoint(500, 100));
    EXPECT_TRUE(srcCopy->isVisible());
    EXPECT_EQ(srcCopy->pos(), QPoint(500, 100));
    // dst lies 260 to the right of src at the same height, so with the first copy at (500, 100)
    // the second lands at (760, 100).
    EXPECT_EQ(dstCopy->pos() - srcCopy->pos(), dst->pos() - src->pos());
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
    EXPECT_FALSE(d->Mouse().Carrying());
    // After the click the cursor no longer carries anything, so this move must leave the copies
    // alone.
    hover(canvas(), QPoint(600, 300));
    EXPECT_EQ(srcCopy->pos(), QPoint(500, 100));
}

TEST_F(EditorTest, PasteArrayPlacesCopiesOneGroupWidthPlusDistanceApart)
{
    TModule *a = d->AddModule(10, 10, true, "a", "test_1x1.dll");
    a->SetSelected(true);
    window->MainMenus().Action("actionCopy")->trigger();
    const int w = a->width(), h = a->height();
    // Three copies, 10 pixels between them, side by side; false as the last argument stacks them
    // instead.
    window->EditCommands().PasteArray(3, 10, true);
    ASSERT_EQ(d->Count(), 4);
    // Place 0 is the original and the copies follow from 1. The step is the group's width plus the
    // distance, here the width of the single module plus 10.
    EXPECT_EQ(d->Modules()[2]->pos() - d->Modules()[1]->pos(), QPoint(w + 10, 0));
    EXPECT_EQ(d->Modules()[3]->pos() - d->Modules()[1]->pos(), QPoint(2 * (w + 10), 0));
    EXPECT_TRUE(d->Mouse().Carrying());
    // Ends the carrying, so that the second array starts afresh.
    d->Mouse().DropCarry();
    window->EditCommands().PasteArray(2, 0, false);
    ASSERT_EQ(d->Count(), 6);
    // With a distance of 0 the step is just the height, so the two copies touch without
    // overlapping.
    EXPECT_EQ(d->Modules()[5]->pos() - d->Modules()[4]->pos(), QPoint(0, h));
}

TEST_F(EditorTest, CutAndDeleteAskFirstAndRemoveTheSelection)
{
    TModule *a = d->AddModule(10, 10, true, "a", "test_1x1.dll");
    d->AddModule(10, 200, true, "b", "test_1x1.dll");
    a->SetSelected(true);
    window->MainMenus().Action("actionCut")->trigger();
    // The fixture keeps the text of each message, and the cut goes on after the question, so the
    // count shows that it was asked exactly once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Confirmation: Although the modules could be recovered"));
    ASSERT_EQ(d->Count(), 1);
    EXPECT_EQ(d->Modules()[0]->Id(), "b");
    window->MainMenus().Action("actionPaste")->trigger();
    EXPECT_EQ(d->Count(), 2) << "cut modules come back from the clipboard";
    // The pasted module is still on the cursor here; it is put down before everything is selected
    // and deleted.
    d->Mouse().DropCarry();
    d->Selection().SelectAll(true);
    window->MainMenus().Action("actionDelete")->trigger();
    EXPECT_EQ(d->Count(), 0);
    EXPECT_TRUE(messages.last().startsWith("Confirmation: This will permanently delete all selected modules."));
}

TEST_F(EditorTest, TheLockBlocksEditingButNotSettingsIcons)
{
    TModule *pulse = d->AddModule(20, 20, true, "p", "in_ticker.dll");
    TModule *other = d->AddModule(20, 300, true, "o", "test_1x1.dll");
    window->MainMenus().Action("actionLock")->trigger();
    EXPECT_TRUE(GxSettings()->Lock);
    for (QAction *top : window->menuBar()->actions()) {
        if (top->text() == "&Edit" || top->text() == "&Layer" || top->text() == "&Process") {
            // The texts are compared with their & mnemonic, as the menu stores them. Whole menus
            // disappear under the lock.
            EXPECT_FALSE(top->isVisible()) << top->text().toStdString();
        }
    }

    QTest::mouseClick(other, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(other->Selected()) << "no selecting";
    // Selecting from code still works under the lock. That gives the commands below something to
    // delete, so an unchanged count is the lock's doing.
    other->SetSelected(true);
    window->MainMenus().Action("actionDelete")->trigger();
    // Called directly as well, since the lock must hold in the command itself and not only in the
    // menu.
    window->EditCommands().EditDelete();
    EXPECT_EQ(d->Count(), 2) << "no deleting";
    window->EditCommands().EditPaste();
    EXPECT_EQ(d->Count(), 2) << "no pasting";
    const QPoint before = other->pos();
    QTest::mousePress(other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    moveHeld(other, before + QPoint(80, 80), canvas());
    QTest::mouseRelease(other, Qt::LeftButton);
    EXPECT_EQ(other->pos(), before) << "no moving";

    // The settings icon acts on the release, so no press is needed.
    QTest::mouseRelease(pulse, Qt::LeftButton, {}, pulse->Face().SettingsIconRect().center());
    EXPECT_EQ(window->Details().Windows().size(), 1u) << "settings still open";

    window->MainMenus().Action("actionLock")->trigger();
    EXPECT_FALSE(GxSettings()->Lock);
    window->EditCommands().EditDelete();
    // The module selected under the lock is still selected, and the same call that did nothing
    // before now removes it.
    EXPECT_EQ(d->Count(), 1);
}

TEST_F(EditorTest, ThePanelsPartsTakeTheMouseAsBefore)
{
    // A Ctrl+click on each part: the colour strip, the title and the settings
    // icon pass the press on to the panel (it toggles the selection; a plain
    // click on the title renames, a drag from it moves), the scene button keeps
    // it; the scene button's press flips the scene flag, the settings icon's
    // release opens the settings.
    struct Case {
        const char *part;
        // A pointer to the TModuleFace method that gives the part's rectangle, so one loop can ask
        // for all four.
        QRect (TModuleFace::*where)() const;
        bool selects, flipsScene, opensSettings;
    };
    const Case cases[] = {
        {"colour strip", &TModuleFace::ColorStripRect, true, false, false},
        {"title", &TModuleFace::TitleRect, true, false, false},
        {"scene button", &TModuleFace::SceneButtonRect, false, true, false},
        {"settings icon", &TModuleFace::SettingsIconRect, true, false, true},
    };
    TModule *m = d->AddModule(20, 20, true, "s", "in_toggle.dll");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        // Each part starts with no settings window, no selection and no scene flag. Ctrl+click
        // toggles, so a selection left from the part before would turn the result round.
        window->Details().CloseAll();
        m->SetSelected(false);
        m->SetUsedForScene(false);
        // The brackets are needed: a call binds tighter than .* does.
        const QRect r = (m->Face().*c.where)();
        // The centre of an empty rectangle would put the click somewhere other than on the part.
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(m, Qt::LeftButton, Qt::ControlModifier, r.center());
        EXPECT_EQ(m->Selected(), c.selects);
        EXPECT_EQ(m->UsedForScene(), c.flipsScene);
        EXPECT_EQ(window->Details().Windows().size(), c.opensSettings ? 1u : 0u);
    }

    // The pointing hand over the parts that act.
    hover(m, m->Face().TitleRect().center());
    EXPECT_EQ(m->cursor().shape(), Qt::PointingHandCursor) << "the title renames";
    window->MainMenus().Action("actionLock")->trigger();
    hover(m, m->Face().TitleRect().center());
    // The cursor is worked out anew on a move, so the hover is repeated after the lock is set. The
    // settings icon keeps its hand, as it still works when locked.
    EXPECT_EQ(m->cursor().shape(), Qt::ArrowCursor) << "locked: the title does not rename";
    hover(m, m->Face().SettingsIconRect().center());
    EXPECT_EQ(m->cursor().shape(), Qt::PointingHandCursor);
    window->MainMenus().Action("actionLock")->trigger();
}

TEST_F(EditorTest, ValueScalesFormAGroupAndDataFlowEnablesThem)
{
    QAction *dmx = window->MainMenus().Action("actionValues255");
    QAction *original = window->MainMenus().Action("actionValues512");
    EXPECT_TRUE(original->isChecked()) << "the stored default 512";
    dmx->trigger();
    // The action named for 255 stores 256.
    EXPECT_EQ(GxSettings()->DisplayValues, 256);
    EXPECT_TRUE(dmx->isChecked());
    EXPECT_FALSE(original->isChecked());
    dmx->trigger();
    // Choosing the checked scale again switches it off and stores 0. At most one of the two is
    // checked, but none may be.
    EXPECT_EQ(GxSettings()->DisplayValues, 0);
    EXPECT_FALSE(dmx->isChecked());
    EXPECT_FALSE(original->isChecked());

    window->MainMenus().Action("actionDataFlow")->trigger();
    EXPECT_FALSE(GxSettings()->VisualiseDataFlow);
    // The scales depend on the data flow display and are greyed while it is off; the second
    // trigger brings them back.
    EXPECT_FALSE(dmx->isEnabled());
    EXPECT_FALSE(window->MainMenus().Action("actionAllShades")->isEnabled());
    window->MainMenus().Action("actionDataFlow")->trigger();
    EXPECT_TRUE(dmx->isEnabled());
}

TEST_F(EditorTest, PlacingFromTheMainMenuCarriesTheModuleUntilDropped)
{
    const TExternal *entry = GxRegistry().Find("proc_anyof.dll");
    // The entry is dereferenced below, so the test must stop here if the extension is not
    // registered.
    ASSERT_NE(entry, nullptr);
    TModule *m = window->PlaceModule(*entry, false);
    // The module is already on the desktop, but stays unseen until the cursor enters the canvas,
    // as pasted copies do.
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(d->Mouse().Carrying());
    hover(canvas(), QPoint(222, 111));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->pos(), QPoint(222, 111));
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(222, 111));
    EXPECT_FALSE(d->Mouse().Carrying());
}

} // namespace
