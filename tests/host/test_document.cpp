// The desktop as a document: a file that did not load whole is never written
// over, unsaved changes are flagged and asked about before they are dropped,
// and names holding format marks reach every file as they are.
#include "show_fixture.h"

#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <functional>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "shell/TformDetails.h"
#include "show/DesktopTextFile.h"
#include "show/DesktopXmlFile.h"
#include "show/ProgramFiles.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Fixture that replaces the window's save question and file dialog with scripted answers and logs
// each call. A test fills saveAnswers and fileAnswer, runs a command, then checks the logs, the
// modified flag and the files on disk. saveAnswers is a queue used up from the front, while
// fileAnswer stays in force until it is changed.
class DocumentTest : public ShowTest {
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        window->AskSaveChanges = [this](const QString &text) {
            saveQuestions << text;
            // With no answer left the reply is Cancel, so a question the test did not expect stops
            // the command instead of dropping the desktop.
            if (saveAnswers.empty())
                return TSaveAnswer::Cancel;
            const TSaveAnswer a = saveAnswers.front();
            saveAnswers.pop_front();
            return a;
        };
        window->AskFileName = [this](bool save, const QString &caption, const QString &, const QString &) {
            // The log entry starts with the kind of dialog, so "save Save As" means a save dialog
            // with the caption "Save As".
            fileDialogs << QString(save ? "save " : "open ") + caption;
            return fileAnswer;
        };
    }
    bool modified() const { return window->Session().Document().Modified(); }

    QStringList saveQuestions;
    std::deque<TSaveAnswer> saveAnswers;
    QStringList fileDialogs;
    QString fileAnswer; // empty: the dialog is cancelled
};

// One module line of a text desktop; %1 takes a different number for each module in the file.
const QString kModule = "test_sink.dll|5|5|%1||||,||s\r\n";

} // namespace

// Each case breaks off at a different point of loading. Whatever was read stays on the desktop,
// but the document gets no file name, so a later save has no path to the damaged file.
TEST_F(DocumentTest, AFileThatDidNotLoadWholeIsNeverWrittenOver)
{
    // The modules column follows from where loading stops. A missing library at the second of
    // three modules leaves 1, a refused header leaves 0, and missing links are noticed when both
    // modules are already placed, leaving 2.
    const struct {
        const char *what;
        QString text;
        const char *message;
        int modules;
    } cases[] = {
        {"missing library",
         "Glimmerax|1.0\r\n3\r\n" + kModule.arg(1) + "in_a_library_with_a_rather_long_name_that_is_not_installed.dll|5|5|2||||\r\n"
             + kModule.arg(3) + "0\r\n0\r\n0\r\n",
         "Error: This desktop depends on the \"in_a_library_with_a_rather_long_name_that_is_not_installed.dll\" "
         "extension.",
         1},
        {"newer format version", "Glimmerax|2.0\r\n1\r\n" + kModule.arg(1) + "0\r\n",
         "Error: Corrupt file: invalid file format!", 0},
        {"links cut off", "Glimmerax|1.0\r\n2\r\n" + kModule.arg(1) + kModule.arg(2) + "0\r\n",
         "Error: Corrupt file: missing module link specification!", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written anew in each round with known contents, so the exact
        // comparisons below catch any write to them.
        writeText(path("show.gxd"), c.text);
        writeText(path("show.gxp"), "\r\n0\r\n");
        writeText(path("show.000"), "Kept|0\r\n");
        messages.clear();
        EXPECT_FALSE(window->Session().Document().OpenDesktop(path("show.gxd")));
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        // Compares the beginning only, so the message may go on after the quoted part.
        EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        EXPECT_EQ(view()->Count(), c.modules) << "what did load stays";
        // The empty name is what protects the file: Save then has to ask for a name instead of
        // reusing show.gxd.
        EXPECT_TRUE(window->Session().Document().FileName().isEmpty());
        EXPECT_EQ(window->windowTitle(), "Glimmerax*");
        EXPECT_TRUE(modified());

        // Ctrl+S goes to Save As; cancelling it writes nothing.
        fileDialogs.clear();
        // fileAnswer is still empty during the loop, so the Save As dialog counts as cancelled.
        window->MainMenus().Action("actionSave")->trigger();
        EXPECT_EQ(fileDialogs, QStringList{"save Save As"});
        EXPECT_EQ(fileText(path("show.gxd")), c.text);
        EXPECT_EQ(fileText(path("show.000")), "Kept|0\r\n");
        // A program switch asks to save first; declined, nothing is written either.
        store().Commands().New();
        EXPECT_EQ(fileText(path("show.gxp")), "\r\n0\r\n");
    }
    // Saved under a new name, the partial desktop is a document again.
    fileAnswer = path("rescued.gxd");
    EXPECT_TRUE(window->FileCommands().FileSave());
    EXPECT_EQ(window->Session().Document().FileName(), path("rescued.gxd"));
    EXPECT_FALSE(modified());
    EXPECT_EQ(window->windowTitle(), "Glimmerax - rescued.gxd");
}

// Runs a table of edits against one desktop, saving after each. The rows depend on their order:
// the wire must exist before it is removed, and a scene must be added before it is stored.
TEST_F(DocumentTest, EveryEditSetsTheModifiedFlagAndSaveAndLoadClearIt)
{
    TModule *src = place("test_src1.dll", "src,,");
    TModule *probe = sceneProbe("a");
    TModule *ticker = place("in_ticker.dll", "");
    // The first save gives the document its name and a clear flag, which the loop requires before
    // each edit.
    saveAs();
    // The lambdas hold references to the locals above and run later, in the loop, so the modules
    // they use must survive the earlier rows.
    const std::pair<const char *, std::function<void()>> edits[] = {
        {"wire", [&] { view()->Wiring().MakeWire(src->Output(1), probe->Input(1)); }},
        {"wire removed by right click",
         [&] { QTest::mouseRelease(probe, Qt::RightButton, {}, probe->Input(1)->pos() + QPoint(8, 8)); }},
        {"module placed", [&] { window->PlaceModule(*GxRegistry().Find("test_sink.dll"), true); }},
        {"module deleted",
         [&] {
             // Clears the selection and picks the last module, the one the row before placed.
             // Deleting anything else would take away src, probe or ticker, which other rows still
             // use.
             view()->Selection().SelectAll(false);
             view()->Modules().back()->SetSelected(true);
             window->EditCommands().EditDelete();
         }},
        {"order", [&] { src->SetSelected(true); window->EditCommands().EditBringToFront(); }},
        {"layer", [&] { window->EditCommands().LayerHide(true); }},
        {"colour", [&] { view()->Selection().SetSelectedColor(255); }},
        {"excluded from fades",
         [&] {
             // Opening the menu first tells the action which module it applies to; triggered
             // without that, it changes nothing.
             window->MainMenus().ContextMenu(probe);
             window->MainMenus().Action("contextExcludeFromFade")->trigger();
         }},
        {"scene added", [&] { store().AddScene(); }},
        {"scene stored", [&] { setState(probe, "x"); store().StoreScene(); }},
        {"scene fade times", [&] { scenes().Edits().ApplyFadeToAll(); }},
        {"program fade time", [&] { programs().FadeBox()->setValue(300); }},
        {"program renamed",
         [&] {
             // The scripted reply to the prompt for a new name.
             texts = {"Renamed"};
             store().Commands().Rename(0);
         }},
        {"settings in a details window",
         [&] {
             window->Details().Open(ticker);
             auto *box = window->Details().Windows().back()->findChild<QSpinBox *>();
             // ASSERT_NE leaves just this lambda, not the whole test; the flag check in the loop
             // then fails as well.
             ASSERT_NE(box, nullptr);
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Up);
             QTest::qWait(1); // the check runs after the key
             window->Details().CloseAll();
         }},
    };
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        // Without this check, a flag left over from an earlier row would let an edit pass that
        // sets nothing.
        ASSERT_FALSE(modified());
        edit();
        EXPECT_TRUE(modified());
        EXPECT_EQ(window->windowTitle(), "Glimmerax - show.gxd*");
        // Saving also resets the state for the next row.
        ASSERT_TRUE(window->FileCommands().FileSave());
        EXPECT_EQ(window->windowTitle(), "Glimmerax - show.gxd");
    }
    // Selecting, recalling, switching programs and loading change nothing a save keeps.
    view()->Selection().SelectAll(true);
    store().RecallScene();
    store().Commands().New();
    ASSERT_TRUE(store().SwitchProgram(1));
    // Opening and closing a details window without a change must not count as an edit, unlike the
    // row above that presses a key.
    window->Details().Open(ticker);
    window->Details().CloseAll();
    EXPECT_FALSE(modified());
    // Makes the document modified once more, so that loading has a flag to clear.
    probe->Rename("dirty");
    view()->NoteEdit();
    // saveAnswers is empty, so a question would be answered Cancel. That the load goes through
    // shows that OpenDesktop() itself does not ask; the commands do.
    EXPECT_TRUE(window->Session().Document().OpenDesktop(path("show.gxd")));
    EXPECT_FALSE(modified());
}

// Each command that drops the desktop is run twice on the same unsaved module, first with Cancel
// and then with Discard. Save and closing the window follow after the loop.
TEST_F(DocumentTest, UnsavedChangesAreAskedAboutBeforeTheyAreDropped)
{
    // The file to open holds "one,,", so a loaded desktop can be told from the unsaved "mine,,".
    place("test_sink.dll", "one,,");
    saveAs("other.gxd");
    window->Session().Document().NewDesktop();
    const struct {
        const char *what;
        std::function<void()> drop;
    } commands[] = {
        {"New", [&] { window->FileCommands().FileNew(); }},
        {"Open", [&] { window->FileCommands().FileOpen(); }},
        {"Open from XML", [&] { window->FileCommands().FileOpenXml(); }},
        {"LoadDesktop request",
         [&] {
             // The callback leaves a request behind; serving the load timer by hand carries it out
             // at once, without waiting for the timer.
             THostRequests::LoadDesktopCallback(path("other.gxd").toUtf8().constData());
             window->Session().ServeLoadTimer();
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        // Cancel keeps everything; Discard goes on.
        window->Session().Document().NewDesktop();
        place("test_sink.dll", "mine,,");
        view()->NoteEdit();
        fileAnswer = QString();
        saveQuestions.clear();
        fileDialogs.clear();
        saveAnswers = {TSaveAnswer::Cancel};
        window->Session().RunCommand(c.drop);
        // Comparing the whole list also proves that the question came exactly once.
        EXPECT_EQ(saveQuestions, QStringList{"Save changes to Untitled?"});
        EXPECT_TRUE(fileDialogs.isEmpty()) << "no file dialog after Cancel";
        EXPECT_EQ(view()->Count(), 1);
        EXPECT_TRUE(modified());
        saveAnswers = {TSaveAnswer::Discard};
        fileAnswer = path("other.gxd");
        window->Session().RunCommand(c.drop); // XML cannot read a text desktop: an error, after the question
        // Holds for all four commands, even the failed XML load: once Discard is given, the old
        // changes no longer count.
        EXPECT_FALSE(modified());
        // New leaves an empty desktop and the others may load a module, so either result is
        // accepted as long as "mine,," is gone.
        EXPECT_TRUE(view()->Count() == 0 || view()->Modules()[0]->SaveSettings() != "mine,,");
    }
    // Save writes the changes first (here through Save As) and then goes on.
    window->Session().Document().NewDesktop();
    place("test_sink.dll", "mine,,");
    view()->NoteEdit();
    saveAnswers = {TSaveAnswer::Save};
    // The document has no name yet, so saving needs this answer from the file dialog.
    fileAnswer = path("mine.gxd");
    window->FileCommands().FileNew();
    // The file must hold the module although the desktop is empty by now, which proves the save
    // came before the drop.
    EXPECT_TRUE(fileText(path("mine.gxd")).contains("mine,,"));
    EXPECT_EQ(view()->Count(), 0);
    // Closing the window: Cancel keeps it open, Discard closes it.
    place("test_sink.dll", "late,,");
    view()->NoteEdit();
    saveQuestions.clear();
    // Two closes take the two answers in turn: the first is refused, the second goes through.
    saveAnswers = {TSaveAnswer::Cancel, TSaveAnswer::Discard};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(view()->Count(), 1);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(saveQuestions.size(), 2);
}

TEST_F(DocumentTest, WithoutAScreenNothingIsAsked)
{
    // Puts the call to TMessages::AskSave in place of the fixture's script. Nobody can answer
    // here, so it must return by itself with a reply that lets New go on.
    window->AskSaveChanges = [](const QString &text) { return TMessages::AskSave("Confirmation", text); };
    place("test_sink.dll", "mine,,");
    view()->NoteEdit();
    messages.clear();
    window->FileCommands().FileNew();
    EXPECT_EQ(view()->Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

// The names hold place markers of QString::arg, which would be filled if a name were inserted
// before a later arg(). For example, "%1|%2" with the name "%2 and %1" and then 500 would give "%2
// and 500|%2" and lose the fade time's place.
TEST_F(DocumentTest, NamesWithFormatMarksReachEveryFileAsTheyAre)
{
    const QString names[] = {"Verse %1", "%2 and %1", "100%% %3", "Zwölf ♪ Café", "%1%2%%"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        window->Session().Document().NewDesktop();
        TModule *m = sceneProbe(name);
        m->Rename(name);
        setState(m, name);
        // Desktop text and XML: title and settings.
        const QString file = saveAs();
        for (bool xml : {false, true}) {
            // A separate view without the window's desktop, so what is compared can have come from
            // the file alone.
            TDesktopView other(nullptr, nullptr);
            if (xml) {
                DesktopXml::SaveDesktopXml(*view(), path("show.xml"), DesktopXml::DesktopRoot);
                DesktopXml::LoadDesktopXmlFile(other, path("show.xml"), DesktopXml::DesktopRoot);
            } else {
                ASSERT_TRUE(DesktopText::LoadDesktopText(other, file));
            }
            ASSERT_EQ(other.Count(), 1);
            EXPECT_EQ(other.Modules()[0]->Title(), name) << (xml ? "XML" : "text");
            // The state text is the first part of the settings; the two commas close the empty
            // parts after it.
            EXPECT_EQ(QString::fromStdString(other.Modules()[0]->SaveSettings()), name + ",,");
        }
        // Program file: program and scene names, with the numbers after them intact.
        texts = {name};
        store().Commands().Rename(0);
        // The fade time is set before the scene is added, because the new scene takes it over; 500
        // is expected in the file below.
        scenes().SetFadeTime(500);
        scenes().Edits().Add();
        // The second rename prompt needs its own scripted reply.
        texts = {name};
        scenes().Select(0);
        scenes().Edits().Rename();
        saveAs();
        const QString programFile = ProgramFiles::ProgramFileName(file, 0);
        // Program line, scene line with fade time and advance, then the module's stored text by
        // its id. The empty last entry comes from the line break that ends the file.
        EXPECT_EQ(ProgramFiles::ReadLines(programFile),
                  (QStringList{name + "|0", name + "|500|-1", m->Id() + "|" + name, ""}));
        // Reading back checks the other direction: a name that disturbed the splitting at "|"
        // would shift the numbers behind it.
        ASSERT_TRUE(window->Session().Document().OpenDesktop(file));
        EXPECT_EQ(store().CurrentProgramName(), name);
        ASSERT_EQ(scenes().Count(), 1);
        EXPECT_EQ(scenes().Scene(0).Name, name);
        EXPECT_EQ(scenes().Scene(0).FadeTime, 500);
        EXPECT_EQ(scenes().Scene(0).AdvanceAfter, -1);
    }
}

// The menu remembers the module it was opened for. If that module is freed by a load, the menu
// must close and forget it, or its actions would reach a module that no longer exists.
TEST_F(DocumentTest, FreeingModulesClosesTheirContextMenu)
{
    // Another desktop whose module takes part in the one scene of its program.
    TModule *b = sceneProbe("b");
    // "stored" goes into the scene of other.gxd and is the value that must still be there at the
    // end.
    setState(b, "stored");
    scenes().Edits().Add();
    saveAs("other.gxd");
    window->Session().Document().NewDesktop();

    TModule *a = sceneProbe("a");
    window->MainMenus().ContextMenu(a);
    QMenu *menu = nullptr;
    // The menu is found through an action it contains, since several menus may belong to the
    // window.
    for (QMenu *m : window->findChildren<QMenu *>())
        if (m->actions().contains(window->MainMenus().Action("contextApplyToAllScenes")))
            menu = m;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // A LoadDesktop request is served while the menu is open.
    THostRequests::LoadDesktopCallback(path("other.gxd").toUtf8().constData());
    // Loads other.gxd and frees module a while the menu for it is still open.
    window->Session().ServeLoadTimer();
    ASSERT_EQ(view()->Count(), 1);
    EXPECT_FALSE(menu->isVisible());
    // Now the live state differs from the scene's. Had the action picked the new module, the scene
    // would read "live" instead of "stored".
    setState(view()->Modules()[0], "live");
    // Triggered directly, since a closed menu does not stop its actions from being called.
    window->MainMenus().Action("contextApplyToAllScenes")->trigger();
    window->MainMenus().Action("contextExcludeFromFade")->trigger();
    ASSERT_EQ(scenes().Count(), 1);
    EXPECT_EQ(scenes().Scene(0).ModuleTexts, QStringList{"stored"}) << "no module was named by the menu";
    EXPECT_FALSE(view()->Modules()[0]->ExcludeFromFade);
    EXPECT_FALSE(modified());
}

// The scene items depend on whether the clicked module takes part in scenes. Hide and Show follow
// the selection: Hide needs a visible module in it, Show a hidden one.
TEST_F(DocumentTest, TheContextMenuShowsWhatAppliesToTheModuleAndSelection)
{
    GxSettings()->ShowHiddenModules = true;
    TModule *scene = sceneProbe("s");
    TModule *plain = place("test_sink.dll", "p,,");
    TModule *hidden = place("test_sink.dll", "h,,");
    hidden->SetHidden(true);
    // In the mixed case one selected module is visible and one hidden, so both Hide and Show are
    // offered.
    const struct {
        const char *what;
        TModule *clicked;
        std::vector<TModule *> selected;
        bool sceneItems, hide, show;
    } cases[] = {
        {"scene module", scene, {scene}, true, true, false},
        {"plain module", plain, {plain}, false, true, false},
        {"hidden module", hidden, {hidden}, false, false, true},
        {"mixed selection", plain, {plain, hidden}, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the selection of the case before, which would otherwise add to this one and
        // change which items appear.
        view()->Selection().SelectAll(false);
        for (TModule *m : c.selected)
            m->SetSelected(true);
        window->MainMenus().ContextMenu(c.clicked);
        EXPECT_EQ(window->MainMenus().Action("contextExcludeFromFade")->isVisible(), c.sceneItems);
        EXPECT_EQ(window->MainMenus().Action("contextApplyToAllScenes")->isVisible(), c.sceneItems);
        EXPECT_EQ(window->MainMenus().Action("contextHide")->isVisible(), c.hide);
        EXPECT_EQ(window->MainMenus().Action("contextShow")->isVisible(), c.show);
    }
}
