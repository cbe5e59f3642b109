// Scenes: store and recall, fade time rules, next scene, the automatic advance,
// the tick's steps, the Scene Manager window and its hot keys, and the scene
// control output modules in a pass.
#include "show_fixture.h"

#include <QListWidget>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "show/TManagerControls.h"
#include "show/ProgramFiles.h"
#include "show/TformSceneProperties.h"
#include "desktop/TDesktopWiring.h"

namespace {

class ScenesTest : public ShowTest {
protected:
    // Two probes; scene 0 holds a=a0, b=b0; scene 1 holds a=a1 only.
    void twoScenes()
    {
        a = sceneProbe("a");
        b = sceneProbe("b");
        setState(a, "a0");
        setState(b, "b0");
        scenes().SetFadeTime(100);
        scenes().Edits().Add();
        setState(a, "a1");
        b->SetUsedForScene(false);
        scenes().SetFadeTime(200);
        scenes().Edits().Add();
        ClearProbeCalls();
    }
    // A source probe that sends `value` wired into input 1 of a new module.
    TModule *fedBy(const QString &fileName, int value, TModule **source = nullptr)
    {
        TModule *src = place("test_src1.dll", QString("src,,%1").arg(value));
        TModule *m = place(fileName);
        EXPECT_TRUE(view()->Wiring().ConnectLoaded(src, 1, m, 1));
        if (source)
            *source = src;
        return m;
    }
    TModule *a = nullptr;
    TModule *b = nullptr;
};

} // namespace

TEST_F(ScenesTest, RecallHandsEachMemberItsTextAndClearsTheOthers)
{
    twoScenes();
    b->ExcludeFromFade = true;
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    EXPECT_EQ(recalls(), (QStringList{"a=a0@100", "b=b0@0"}));
    EXPECT_TRUE(b->UsedForScene());
    ClearProbeCalls();
    scenes().Select(1);
    scenes().Playback().RecallSelected();
    EXPECT_EQ(recalls(), QStringList{"a=a1@200"});
    EXPECT_FALSE(b->UsedForScene());
    EXPECT_EQ(scenes().Playback().CurrentScene(), &scenes().Scene(1));

    // Nothing marked: an empty scene, whose recall clears every flag and calls none.
    a->SetUsedForScene(false);
    scenes().Edits().Add();
    EXPECT_TRUE(scenes().Scene(2).ModuleIds.isEmpty());
    ClearProbeCalls();
    a->SetUsedForScene(true);
    b->SetUsedForScene(true);
    scenes().Playback().RecallSelected();
    EXPECT_TRUE(recalls().isEmpty());
    EXPECT_FALSE(a->UsedForScene());
    EXPECT_FALSE(b->UsedForScene());
    // A module that is not on the desktop stays in the scene and does nothing.
    scenes().Scene(0).ModuleIds << "424242";
    scenes().Scene(0).ModuleTexts << "ghost";
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    EXPECT_EQ(scenes().Scene(0).ModuleIds.size(), 3);
}

TEST_F(ScenesTest, FadeTimeBoxFollowsScenesUnlessOverriddenOrAModuleSetsIt)
{
    twoScenes();
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    EXPECT_EQ(scenes().FadeTime(), 100);
    scenes().OverrideBox()->setChecked(true);
    scenes().SetFadeTime(50);
    scenes().Select(1);
    ClearProbeCalls();
    scenes().Playback().RecallSelected();
    EXPECT_EQ(scenes().FadeTime(), 50);
    EXPECT_EQ(recalls(), QStringList{"a=a1@50"});
    scenes().OverrideBox()->setChecked(false);

    // A module's fade time counts from the tick after it was set, and only while
    // it keeps setting it; a recall in the same tick uses the previous override.
    TModule *fader = place("test_src1.dll", "f,,,fade:700");
    TModule *stepper = place("test_src1.dll", "n,,,next");
    scenes().Select(1);
    window->Session().Tick(); // next -> scene 0 with its own fade
    EXPECT_EQ(scenes().Selected(), 0);
    EXPECT_EQ(scenes().FadeTime(), 100);
    EXPECT_EQ(THostRequests::Instance().FadeTimeOverride, 700);
    window->Session().Tick(); // next -> scene 1 with the module's fade
    EXPECT_EQ(scenes().FadeTime(), 700);
    view()->DeleteModule(fader);
    window->Session().Tick();
    EXPECT_EQ(scenes().FadeTime(), 700) << "this recall still used the last override";
    EXPECT_EQ(THostRequests::Instance().FadeTimeOverride, -1);
    window->Session().Tick();
    EXPECT_EQ(scenes().FadeTime(), 200);
    (void)stepper;
}

TEST_F(ScenesTest, NextSceneWrapsAndWaitsForFadesWhenAsked)
{
    SetFakeClockMs(1000);
    twoScenes();
    scenes().Select(-1);
    scenes().Playback().NextScene();
    EXPECT_EQ(scenes().Selected(), 0) << "no selection: the first";
    scenes().Playback().NextScene();
    scenes().Playback().NextScene();
    EXPECT_EQ(scenes().Selected(), 0) << "wraps from the last";

    scenes().NoSwitchBox()->setChecked(true);
    scenes().Playback().NextScene();
    EXPECT_EQ(scenes().Selected(), 0);
    scenes().NoSwitchBox()->setChecked(false);

    GxSettings()->AlwaysFinishFades = true;
    SetFakeClockMs(10000);
    scenes().Scene(1).FadeTime = 2000;
    scenes().Playback().NextScene(); // scene 1, fade 2000, at 10000
    ASSERT_EQ(scenes().Playback().RecallFade(), 2000);
    SetFakeClockMs(11500);
    scenes().Playback().NextScene();
    EXPECT_EQ(scenes().Selected(), 1) << "still fading: dropped";
    SetFakeClockMs(12500);
    scenes().Playback().NextScene();
    EXPECT_EQ(scenes().Selected(), 0);
}

TEST_F(ScenesTest, AutomaticAdvanceCountsDownThroughTheTicks)
{
    twoScenes();
    scenes().Scene(0).AdvanceAfter = 3000;
    SetFakeClockMs(1000);
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    int64_t now = 1000;
    int advancedAt = -1;
    while (now < 6000 && advancedAt < 0) {
        now += 10;
        SetFakeClockMs(now);
        window->Session().Tick();
        if (scenes().Selected() == 1)
            advancedAt = static_cast<int>(now);
    }
    EXPECT_EQ(advancedAt, 4010) << "3000 ms after the first counted tick";

    // -1 never advances.
    for (int k = 0; k < 50; ++k) {
        now += 100;
        SetFakeClockMs(now);
        window->Session().Tick();
    }
    EXPECT_EQ(scenes().Selected(), 1);

    // 0 advances at the second tick after the recall.
    scenes().Scene(0).AdvanceAfter = 0;
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    window->Session().Tick();
    EXPECT_EQ(scenes().Selected(), 0);
    window->Session().Tick();
    EXPECT_EQ(scenes().Selected(), 1);

    // Properties sets it and restarts the countdown; deleting any scene stops it.
    int32_t asked = 0;
    scenes().AskAdvance = [&](int32_t &value) { asked = value; value = 100; return true; };
    scenes().Select(1);
    scenes().Edits().Properties();
    EXPECT_EQ(asked, -1);
    EXPECT_EQ(scenes().Scene(1).AdvanceAfter, 100);
    scenes().Playback().RecallSelected();
    scenes().Edits().Add(); // scene 2 becomes current, then goes
    scenes().Edits().Delete();
    EXPECT_EQ(scenes().Playback().CurrentScene(), nullptr);
    const int selected = scenes().Selected();
    ClearProbeCalls();
    for (int k = 0; k < 5; ++k) {
        now += 100;
        SetFakeClockMs(now);
        window->Session().Tick();
    }
    EXPECT_EQ(scenes().Count(), 2);
    EXPECT_EQ(scenes().Selected(), selected);
    EXPECT_TRUE(recalls().isEmpty());

    // A refused advance is not repeated until the scene is recalled again.
    scenes().NoSwitchBox()->setChecked(true);
    scenes().Select(1);
    scenes().Playback().RecallSelected();
    for (int k = 0; k < 4; ++k) {
        now += 100;
        SetFakeClockMs(now);
        window->Session().Tick();
    }
    scenes().NoSwitchBox()->setChecked(false);
    for (int k = 0; k < 4; ++k) {
        now += 100;
        SetFakeClockMs(now);
        window->Session().Tick();
    }
    EXPECT_EQ(scenes().Selected(), 1);
}

TEST_F(ScenesTest, EditingTheListKeepsTheCurrentSceneAndStoresModuleStates)
{
    twoScenes();
    scenes().Select(0);
    scenes().Playback().RecallSelected();
    TScene *current = scenes().Playback().CurrentScene();
    scenes().Edits().MoveDown();
    EXPECT_EQ(scenes().Selected(), 1);
    EXPECT_EQ(scenes().Playback().CurrentScene(), current);
    EXPECT_EQ(&scenes().Scene(1), current);
    EXPECT_EQ(scenes().List()->item(1)->text(), "Scene 1");
    scenes().Edits().MoveDown(); // last: nothing
    scenes().Edits().MoveUp();
    EXPECT_EQ(&scenes().Scene(0), current);

    texts = {"Intro"};
    scenes().Edits().Rename();
    EXPECT_EQ(prompts.last(), "Rename: Please enter new scene name: [Scene 1]");
    EXPECT_EQ(scenes().List()->item(0)->text(), "Intro");

    scenes().SetFadeTime(999);
    scenes().Edits().ApplyFadeToAll();
    EXPECT_EQ(scenes().Scene(0).FadeTime, 999);
    EXPECT_EQ(scenes().Scene(1).FadeTime, 999);

    // The module's present state goes into every scene that holds it, only those.
    setState(b, "b9");
    scenes().Edits().ApplyModuleToAllScenes(b);
    EXPECT_EQ(scenes().Scene(0).ModuleTexts, (QStringList{"a0", "b9"}));
    EXPECT_EQ(scenes().Scene(1).ModuleIds, QStringList{a->Id()});
}

TEST_F(ScenesTest, NewScenesAreNumberedAndTheListShowsEachFadeTimeAndWhatStoreStored)
{
    twoScenes(); // "Scene 1" at 100 ms, "Scene 2" at 200 ms
    scenes().SetFadeTime(0);
    scenes().Edits().Add();
    QStringList names, notes;
    for (int i = 0; i < scenes().List()->count(); ++i) {
        names << scenes().List()->item(i)->text();
        notes << scenes().List()->item(i)->data(TManagerNoteDelegate::NoteRole).toString();
    }
    EXPECT_EQ(names, (QStringList{"Scene 1", "Scene 2", "Scene 3"}));
    EXPECT_EQ(notes, (QStringList{"100 ms", "200 ms", "no fade"}));
    // A name the user gave is never taken twice: after a delete the next
    // number is one no scene has.
    scenes().Select(0);
    texts = {"Scene 3"};
    scenes().Edits().Rename();
    scenes().Select(1);
    scenes().Edits().Delete();
    scenes().Edits().Add();
    EXPECT_EQ(scenes().Scene(scenes().Count() - 1).Name, "Scene 4");

    // Store reports what it stored, and the new fade time shows at once.
    QStringList told;
    scenes().Tell = [&](const QString &text) { told << text; };
    scenes().Select(0);
    scenes().SetFadeTime(750);
    scenes().Edits().Store();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "Stored 1 module in \"Scene 3\", fade time 750 ms");
    EXPECT_EQ(scenes().List()->item(0)->data(TManagerNoteDelegate::NoteRole).toString(), "750 ms");
    // The fade box says when Recall uses it.
    EXPECT_TRUE(scenes().findChild<QSpinBox *>()->toolTip().contains("Override"));
}

TEST_F(ScenesTest, HotKeysAndTheSceneManagerWindow)
{
    a = sceneProbe("a");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    setState(a, "one");
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_EQ(scenes().Count(), 1);
    EXPECT_EQ(scenes().Scene(0).ModuleTexts, QStringList{"one"});
    setState(a, "two");
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(scenes().Scene(0).ModuleTexts, QStringList{"two"});
    setState(a, "three");
    ClearProbeCalls();
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(recalls(), QStringList{"a=two@0"});

    // The window's own buttons and a double click.
    scenes().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scenes()));
    auto click = [this](const QString &text) {
        for (QToolBar *bar : scenes().findChildren<QToolBar *>())
            for (QAction *act : bar->actions())
                if (act->text() == text && act->isVisible()) {
                    QTest::mouseClick(bar->widgetForAction(act), Qt::LeftButton);
                    return;
                }
        ADD_FAILURE() << "no visible button " << text.toStdString();
    };
    click("Add (F2)");
    EXPECT_EQ(scenes().Count(), 2);
    click("Delete");
    EXPECT_EQ(scenes().Count(), 1);
    QListWidget *list = scenes().List();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    ClearProbeCalls();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(recalls(), QStringList{"a=two@0"});
    scenes().close();
    EXPECT_FALSE(GxSettings()->SceneManager);
}

TEST_F(ScenesTest, CtrlZRightAfterAStoreTakesItBack)
{
    twoScenes();
    const QString file = saveAs();
    a->SetUsedForScene(true);
    b->SetUsedForScene(false);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto contents = [this](int k) {
        const TScene &s = scenes().Scene(k);
        return QStringList{QString::number(s.FadeTime)} + s.ModuleIds + s.ModuleTexts;
    };
    const QStringList before = contents(0);

    scenes().Select(0);
    setState(a, "oops");
    scenes().SetFadeTime(999);
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_EQ(contents(0), (QStringList{"999", a->Id(), "oops"}));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(0), before);
    ASSERT_TRUE(window->FileCommands().FileSave());
    EXPECT_TRUE(fileText(ProgramFiles::ProgramFileName(file, 0)).contains(a->Id() + "|a0"));
    EXPECT_FALSE(fileText(ProgramFiles::ProgramFileName(file, 0)).contains("oops"));

    // Only right after the Store: once undone, or after another change, Ctrl+Z
    // leaves the scenes alone.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(0), before);
    QTest::keyClick(window.get(), Qt::Key_F3);
    texts = {"Renamed"};
    scenes().Edits().Rename();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(0), (QStringList{"999", a->Id(), "oops"}));
    // A Store into a scene that is then deleted cannot be undone into nothing.
    scenes().Select(1);
    QTest::keyClick(window.get(), Qt::Key_F3);
    scenes().Edits().Delete();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scenes().Count(), 1);
}

TEST_F(ScenesTest, ThePropertiesDialogEditsTheAdvanceTime)
{
    TformSceneProperties dialog;
    EXPECT_EQ(dialog.windowTitle(), "Scene Properties");
    EXPECT_EQ(dialog.AdvanceBox()->minimum(), -1);
    EXPECT_EQ(dialog.AdvanceBox()->maximum(), 10000);
    int32_t value = 250;
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TformSceneProperties *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->AdvanceBox()->setValue(4000);
        d->accept();
    });
    EXPECT_TRUE(TformSceneProperties::Edit(nullptr, value));
    EXPECT_EQ(value, 4000);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(TformSceneProperties::Edit(nullptr, value));
    EXPECT_EQ(value, 4000);
}

TEST_F(ScenesTest, SceneControlOutputsActInAPass)
{
    twoScenes();
    scenes().Select(0);
    TModule *src = nullptr;
    fedBy("out_advscene.dll", 5119, &src);
    window->Session().Tick();
    EXPECT_EQ(scenes().Selected(), 1);
    window->Session().Tick();
    EXPECT_EQ(scenes().Selected(), 1) << "held high: one step";
    src->Ops().open(src->Record(), "src,,0");
    window->Session().Tick();
    src->Ops().open(src->Record(), "src,,5119");
    window->Session().Tick();
    EXPECT_EQ(scenes().Selected(), 0);

    // NextProgram with its default "+1", served by the load timer.
    saveAs();
    store().Commands().New();
    fedBy("out_advprogram.dll", 5119);
    window->Session().Tick();
    window->Session().ServeLoadTimer();
    EXPECT_EQ(store().CurrentProgram(), 1);

    // FadeTime with "Active status" unwired sets the override on every pass.
    fedBy("out_fadeset.dll", 5119);
    window->Session().Tick();
    EXPECT_EQ(THostRequests::Instance().FadeTimeOverride, 0);
}
