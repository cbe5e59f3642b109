// The operator's comforts around the desktop: the Pause and Lock signs, recent
// files, finding a module by name, the user guide on F1, and tool windows that
// open beside the work with every command in sight.
#include "show_fixture.h"

#include <QImage>

#include "desktop/TConnector.h"

#include "desktop/WireShape.h"

#include <QPaintEvent>

#include <QStatusBar>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "engine/TModuleRegistry.h"
#include "shell/TToolWindowPlaces.h"
#include "shell/TformFindModule.h"
#include "shell/TformHelp.h"
#include "gx_mailbox.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopWiring.h"

namespace {

class ComfortsTest : public ShowTest {
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

} // namespace

TEST_F(ComfortsTest, PauseAndLockShowTheirSignsUntilTurnedOff)
{
    window->Session().Clock().SetPaused(false);
    QAction *pause = window->MainMenus().Action("actionPause");
    QAction *lock = window->MainMenus().Action("actionLock");
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        if (pause->isChecked() != on)
            pause->trigger();
        EXPECT_EQ(window->Session().Clock().Paused(), on);
        EXPECT_EQ(window->StatusPanels().PausedSign()->isVisible(), on);
        EXPECT_EQ(window->windowTitle().contains("PAUSED"), on);
        EXPECT_EQ(view()->Scroller().BannerText().contains("PAUSED"), on);
        if (lock->isChecked() != on)
            lock->trigger();
        EXPECT_EQ(window->StatusPanels().LockSign()->isVisible(), on);
        EXPECT_EQ(window->StatusPanels().LockSign()->text().contains("LOCKED"), true);
    }
    // A command the lock refuses says how to unlock, from the menu's key as
    // from the mouse on a port.
    TModule *m = view()->AddModule(40, 40, true, "1", "test_1x1.dll");
    lock->trigger();
    ASSERT_TRUE(window->Session().Locked());
    window->statusBar()->clearMessage();
    m->SetSelected(true);
    window->EditCommands().EditDelete();
    EXPECT_EQ(view()->Count(), 1);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Locked (F12 unlocks)");
    window->statusBar()->clearMessage();
    m->Output(1)->MousePress(Qt::LeftButton);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Locked (F12 unlocks)");
    lock->trigger();
    ASSERT_FALSE(window->Session().Locked());
    // The title keeps the file's name while paused.
    saveAs("show.gxd");
    pause->trigger();
    EXPECT_EQ(window->windowTitle(), "Glimmerax - show.gxd [PAUSED]");
    pause->trigger();
    EXPECT_EQ(window->windowTitle(), "Glimmerax - show.gxd");
}

TEST_F(ComfortsTest, RecentFilesKeepTheLastEightNewestFirstInTheSettingsAndMenu)
{
    QStringList saved;
    for (int i = 0; i < 10; ++i) {
        saved.prepend(path(QString("d%1.gxd").arg(i)));
        window->AskFileName = [&](bool, const QString &, const QString &, const QString &) { return saved.first(); };
        ASSERT_TRUE(window->FileCommands().FileSaveAs());
    }
    EXPECT_EQ(window->FileCommands().RecentFiles(), saved.mid(0, 8));
    EXPECT_EQ(GxSettings()->RecentFiles, saved.mid(0, 8));

    // Opening an older one moves it to the front once.
    window->AskFileName = [&](bool, const QString &, const QString &, const QString &) { return saved[5]; };
    window->FileCommands().FileOpen();
    const QStringList expected = QStringList{saved[5]} + saved.mid(0, 5) + saved.mid(6, 2);
    EXPECT_EQ(window->FileCommands().RecentFiles(), expected);
    auto *menu = window->findChild<QMenu *>("menuRecent");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 8);
    EXPECT_EQ(menu->actions()[0]->text(), "&1 " + QFileInfo(saved[5]).fileName());

    // The menu opens what it names; a file gone since is said so and dropped.
    menu->actions()[2]->trigger();
    EXPECT_EQ(window->Session().Document().FileName(), expected[2]);
    QFile::remove(expected[3]);
    window->findChild<QMenu *>("menuRecent")->actions()[3]->trigger();
    EXPECT_TRUE(messages.last().startsWith("Error: The desktop file was not found"));
    EXPECT_FALSE(window->FileCommands().RecentFiles().contains(expected[3]));
    EXPECT_EQ(window->Session().Document().FileName(), expected[2]);
}

TEST_F(ComfortsTest, FindingAModuleSelectsItByTitleOrPlacesANewOneAtTheCursor)
{
    TModule *a = view()->AddModule(20, 20, true, "1", "in_ticker.dll");
    TModule *b = view()->AddModule(20, 300, true, "2", "in_ticker.dll");
    b->Rename("Strobe speed");
    a->SetSelected(true);

    // Matches by title on the desktop first, then by name, category or file.
    const auto titles = [](const std::vector<TformFindModule::TMatch> &ms) {
        QStringList out;
        for (const auto &m : ms)
            out << (m.module ? "module:" + m.module->Title() : "new:" + m.entry->FileName);
        return out;
    };
    EXPECT_EQ(titles(TformFindModule::Matches(*view(), "STROBE")), QStringList{"module:Strobe speed"});
    EXPECT_TRUE(titles(TformFindModule::Matches(*view(), "in_tick")).contains("new:in_ticker.dll"));
    EXPECT_TRUE(titles(TformFindModule::Matches(*view(), "pulse")).startsWith("module:Pulse"));
    const TExternal *ticker = GxRegistry().Find("in_ticker.dll");
    ASSERT_NE(ticker, nullptr);
    EXPECT_FALSE(titles(TformFindModule::Matches(*view(), ticker->Category)).filter("new:").isEmpty());
    // The lines read as the menus do: name, group and category; the file is a detail.
    QStringList lines;
    for (const char *want : {"in_tick", "strobe"})
        for (const auto &m : TformFindModule::Matches(*view(), want))
            lines << m.text;
    const QString kind = ticker->Name + " (Input \u203a " + ticker->Category + ")";
    EXPECT_TRUE(lines.contains("New: " + kind)) << lines.join("; ").toStdString();
    EXPECT_TRUE(lines.contains("On the desktop: Strobe speed \u2014 " + kind)) << lines.join("; ").toStdString();
    EXPECT_TRUE(lines.filter("in_ticker.dll").isEmpty());

    find("strobe");
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(view()->Count(), 2);

    // A library name places a new module at the cursor, selected alone and undoable.
    QCursor::setPos(view()->Canvas()->mapToGlobal(QPoint(400, 250)));
    const int before = view()->Count();
    find("in_tick");
    ASSERT_EQ(view()->Count(), before + 1);
    TModule *placed = view()->Modules().back();
    EXPECT_EQ(placed->FileName(), "in_ticker.dll");
    EXPECT_EQ(placed->pos(), QPoint(400, 250));
    EXPECT_TRUE(placed->Selected() && !b->Selected());
    EXPECT_TRUE(window->Session().Document().Modified());

    // Nothing placed while locked.
    GxSettings()->Lock = true;
    find("in_tick");
    EXPECT_EQ(view()->Count(), before + 1);
}

TEST_F(ComfortsTest, F1OpensTheUserGuideShippedInTheBuiltTree)
{
    const QString guide = TformHelp::GuideFile(GX_BIN_DIR);
    ASSERT_TRUE(QFileInfo(guide).isFile()) << guide.toStdString();
    window.reset();
    // The built tree holds the companion programs too; they are not this test's business.
    GxSettings()->LaunchBeatscan = false;
    GxSettings()->LaunchDmxBridge = false;
    window = std::make_unique<TformGlimmerax>(GX_BIN_DIR);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_NE(window->Help(), nullptr);
    EXPECT_TRUE(window->Help()->isVisible());
    EXPECT_TRUE(window->Help()->Loaded());
    const QString text = window->Help()->Browser()->toPlainText();
    for (const char *topic : {"canvas", "Wiring", "Scenes and programs", "Sound", "DMX", "Keyboard shortcuts"})
        EXPECT_TRUE(text.contains(topic, Qt::CaseInsensitive)) << topic;

    // Without the guide the window says where it belongs.
    TformHelp missing(nullptr, dir.path());
    EXPECT_FALSE(missing.Loaded());
    EXPECT_TRUE(missing.Browser()->toPlainText().contains("USER-GUIDE.md"));
}

TEST_F(ComfortsTest, ToolWindowsOpenBesideTheMainWindowOrWhereTheUserPutThem)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect menuBar(100, 100, 800, 25);
    const QSize size(360, 320);
    const struct {
        const char *name;
        QRect main;
        int slot;
        QRect expected;
    } cases[] = {
        {"right of the window", QRect(100, 75, 800, 600), 0, QRect(QPoint(900, 75), size)},
        {"the next slot lower", QRect(100, 75, 800, 600), 1, QRect(QPoint(900, 425), size)},
        {"left when the right is full", QRect(1000, 75, 900, 600), 0, QRect(QPoint(640, 75), size)},
        {"over the right part, below the menu bar", QRect(100, 75, 1800, 900), 0,
         QRect(QPoint(1540, 125), size)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect bar(c.main.left(), c.main.top() + 25, c.main.width(), 25);
        EXPECT_EQ(TToolWindowPlaces::Beside(c.main, bar, size, screen, c.slot), c.expected);
    }
    // A stored place on the menu bar or off the screen is brought back.
    EXPECT_EQ(TToolWindowPlaces::Fit(QRect(QPoint(300, 90), size), menuBar, screen).top(), 125);
    EXPECT_EQ(TToolWindowPlaces::Fit(QRect(QPoint(1800, 900), size), menuBar, screen),
              QRect(QPoint(1560, 760), size));

    // A manager opened before the main window has its place goes beside it
    // when it is shown, and follows it until the user moves the manager.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TformProgramManager &early = programs();
    early.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&early));
    for (const QPoint mainAt : {QPoint(10, 40), QPoint(60, 90)}) {
        window->move(mainAt);
        QCoreApplication::processEvents();
        const QRect bar(window->menuBar()->mapToGlobal(QPoint(0, 0)), window->menuBar()->size());
        EXPECT_EQ(early.frameGeometry().topLeft(),
                  TToolWindowPlaces::Beside(window->frameGeometry(), bar, early.frameGeometry().size(),
                                            window->screen()->availableGeometry(), 0)
                      .topLeft())
            << "main window at " << mainAt.x() << "," << mainAt.y();
    }
    early.hide();

    // The real windows: beside at first, then where the user moved them.
    TformSceneManager &manager = scenes();
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    const QRect bar(window->menuBar()->mapToGlobal(QPoint(0, 0)), window->menuBar()->size());
    EXPECT_FALSE(manager.frameGeometry().intersects(bar));
    static_cast<QWidget &>(manager).move(QPoint(20, 200)); // as the user would, on the screen
    const QPoint moved = manager.pos();
    manager.hide();
    manager.show();
    EXPECT_EQ(manager.pos(), moved);
    // Kept as the client area's place, which the window manager's frame goes around.
    EXPECT_EQ(GxSettings()->ToolWindowPlaces.at("SceneManager").topLeft(), manager.geometry().topLeft());

    // Every command of the managers is on a button in sight.
    for (QWidget *w : {static_cast<QWidget *>(&scenes()), static_cast<QWidget *>(&programs())}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        for (QToolBar *tb : w->findChildren<QToolBar *>()) {
            auto *more = tb->findChild<QToolButton *>("qt_toolbar_ext_button");
            EXPECT_TRUE(!more || !more->isVisible()) << w->objectName().toStdString();
            for (QAction *act : tb->actions())
                if (act->isVisible()) {
                    QWidget *button = tb->widgetForAction(act);
                    EXPECT_TRUE(button && button->isVisible()) << act->text().toStdString();
                }
        }
    }
}

namespace {
// Collects what the canvas repaints.
class TPaintedRegion : public QObject {
public:
    explicit TPaintedRegion(QWidget *w) { w->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};
} // namespace

TEST_F(ComfortsTest, TheBeatDetectorCanAskNotToBeStartedWithTheHost)
{
    settings->LaunchBeatscan = true;
    ASSERT_GE(gx::mailbox::PostToClass("TformGlimmerax", {"GLIMMERAX_NO_BEATSCAN", 0, 0}), 1);
    for (int i = 0; i < 200 && settings->LaunchBeatscan; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(settings->LaunchBeatscan);
}

TEST_F(ComfortsTest, TheEmptyDesktopSaysWhereToBeginUntilAModuleIsPlaced)
{
    ASSERT_EQ(view()->Count(), 0);
    // Pixels of the hint's corner of the visible desktop that differ from the desktop.
    auto inked = [&] {
        const QImage image = view()->Canvas()->grab(QRect(40, 40, 400, 100)).toImage();
        const QRgb ground = view()->Canvas()->palette().color(QPalette::Window).rgb();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != ground;
        return n;
    };
    EXPECT_TRUE(view()->Canvas()->ShowsStartHint());
    EXPECT_GT(inked(), 200) << "no hint on the empty desktop";
    TModule *m = view()->AddModule(400, 600, true, "1", "test_1x1.dll");
    QCoreApplication::processEvents();
    EXPECT_FALSE(view()->Canvas()->ShowsStartHint());
    EXPECT_EQ(inked(), 0) << "the hint stays under the first module";
    view()->DeleteModule(m, false);
    EXPECT_TRUE(view()->Canvas()->ShowsStartHint()) << "an empty desktop again";
}

TEST_F(ComfortsTest, ALongerTitleRedrawsTheWiresAndTheBandAtTheMovedPorts)
{
    TModule *level = view()->AddModule(40, 40, true, "1", "test_1x1.dll");
    TModule *lamp = view()->AddModule(60, 240, true, "2", "test_1x1.dll");
    ASSERT_TRUE(view()->Wiring().ConnectLoaded(level, 1, lamp, 1));
    level->SetSelected(true);
    QCoreApplication::processEvents();
    TPaintedRegion region(view()->Canvas());
    const int before = level->width();
    level->Rename("A title much longer than the panel was wide");
    QCoreApplication::processEvents();
    ASSERT_GT(level->width(), before);
    const QPointF from = level->pos() + level->Output(1)->WireEnd();
    const QPointF to = lamp->pos() + lamp->Input(1)->WireEnd();
    const QRect wire = WireShape::Bounds(from, to).toAlignedRect() & view()->Canvas()->rect();
    EXPECT_TRUE(region.painted.contains(wire)) << "the wire is left at the old port";
    const QRect band = level->geometry().adjusted(-3, -3, 3, 3);
    EXPECT_TRUE(region.painted.contains(band)) << "the selection band keeps the old width";
}

TEST_F(ComfortsTest, AClickSelectsAloneWithARingAndTheTitleRenamesOnAClickButMovesOnADrag)
{
    TModule *a = view()->AddModule(40, 40, true, "1", "test_1x1.dll");
    TModule *b = view()->AddModule(40, 300, true, "2", "test_1x1.dll");
    QTest::mouseClick(a, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    QTest::mouseClick(b, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    ASSERT_TRUE(a->Selected() && b->Selected());
    // A click on a member of the selection leaves it selected alone.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(a->Selected());
    // A click on another module selects it instead.
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());

    // The ring: orange just outside the selected panel, nothing around the other.
    const QImage shot = view()->Canvas()->grab().toImage();
    const auto ringAt = [&](TModule *m) { return shot.pixelColor(m->x() - 3, m->y() + m->height() / 2); };
    EXPECT_EQ(ringAt(a), QColor(255, 140, 0));
    EXPECT_NE(ringAt(b), QColor(255, 140, 0));

    int asked = 0;
    view()->AskTitle = [&](const QString &) {
        ++asked;
        return std::optional<QString>("Renamed");
    };
    const QPoint onTitle = b->Face().TitleRect().center();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, onTitle);
    for (int i = 0; i < 50 && asked == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(b->Title(), "Renamed");

    // A drag that starts on the title moves the module and renames nothing.
    const QPoint start = b->pos();
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->Face().TitleRect().center());
    const QPoint grab = b->Face().TitleRect().center();
    const QPoint to = grab + QPoint(60, 30);
    QMouseEvent move(QEvent::MouseMove, to, b->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &move);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, grab);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->pos(), start + QPoint(60, 30));
    EXPECT_EQ(asked, 1);
}
