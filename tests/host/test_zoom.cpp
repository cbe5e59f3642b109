// The desktop's zoom: real mouse events at the scaled places hit what is shown
// there (selecting, wiring, the band, moving, the pop-up, a module library's
// own widgets, finding a module); the keys and Ctrl+wheel step it within its
// limits; the settings keep it; and it changes nothing a save writes.
#include "show_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "shell/TApplicationEvents.h"
#include "shell/TModuleMenus.h"
#include "show/TDesktopUndo.h"
#include "desktop/TDesktopMouse.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopSelection.h"

namespace {

const int kZooms[] = {50, 100, 200};

class ZoomTest : public ShowTest {
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        open();
    }
    void open()
    {
        window->resize(760, 540);
        window->move(20, 20);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A fresh desktop at a zoom, scrolled a little where it can be.
    void at(int zoom)
    {
        view()->Clear();
        view()->Scroller().SetZoom(zoom);
        // A module far out gives every zoom something to scroll to.
        view()->AddModule(1500, 1900, true, "far", "test_1x1.dll");
        view()->horizontalScrollBar()->setValue(10);
        view()->verticalScrollBar()->setValue(6);
        QCoreApplication::processEvents();
    }
    TModule *add(const QString &id, const QPoint &canvasPos, const QString &fileName = "test_1x1.dll")
    {
        return view()->AddModule(canvasPos.y(), canvasPos.x(), true, id, fileName);
    }
    // Where a canvas point shows in the window at the zoom and scroll, worked
    // out here from the scroll bars, apart from the desktop's own mapping.
    QPoint shown(const QPoint &canvasPos) const
    {
        const double f = window->Desktop()->Scroller().Zoom() / 100.0;
        const QPoint scroll(window->Desktop()->horizontalScrollBar()->value(),
                            window->Desktop()->verticalScrollBar()->value());
        return window->Desktop()->viewport()->mapTo(window.get(), (QPointF(canvasPos) * f).toPoint() - scroll);
    }
    // A point of a module, on the canvas.
    static QPoint on(const TModule *m, const QPoint &local) { return m->pos() + local; }
    static QPoint portMiddle(const TModule *m, const TConnector *port) { return m->pos() + port->Rect().center(); }

    // The mouse as the window system gives it: pressed, moved in steps with
    // the button held, and released, at canvas points.
    void drag(const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWindow *w = window->windowHandle();
        QTest::mouseMove(w, shown(from));
        QTest::mousePress(w, button, Qt::NoModifier, shown(from));
        for (int k = 1; k <= 4; ++k)
            QTest::mouseMove(w, shown(from + (to - from) * k / 4));
        QTest::mouseRelease(w, button, Qt::NoModifier, shown(to));
    }
    void click(const QPoint &canvasPos, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(window->windowHandle(), shown(canvasPos));
        QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier, shown(canvasPos));
    }
    // A wheel turn over a canvas point, to the widget the window shows there.
    void wheel(const QPoint &canvasPos, int notches, Qt::KeyboardModifiers modifiers)
    {
        const QPoint inWindow = shown(canvasPos);
        QWidget *under = window->childAt(inWindow);
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFrom(window.get(), inWindow);
        QWheelEvent e(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &e);
    }
    QStringList selected() const
    {
        QStringList ids;
        for (TModule *m : window->Desktop()->Selection().SelectedModules())
            ids << m->Id();
        return ids;
    }
};

} // namespace

TEST_F(ZoomTest, AClickSelectsTheModuleShownThereAndATitleDragMovesByTheUnscaledDistance)
{
    view()->AskTitle = [](const QString &) { return std::nullopt; };
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        TModule *a = add("a", {80, 60});
        TModule *b = add("b", {80 + a->width() + 20, 60});
        b->SetSelected(true);
        click(on(a, {a->width() / 2, a->height() / 2}));
        EXPECT_EQ(selected(), QStringList{"a"});

        const QPoint start = b->pos();
        drag(on(b, b->Face().TitleRect().center()), on(b, b->Face().TitleRect().center()) + QPoint(60, 40));
        EXPECT_EQ(b->pos(), start + QPoint(60, 40));
        EXPECT_EQ(selected(), QStringList{"b"});
    }
}

TEST_F(ZoomTest, DraggingFromAnOutputToAnInputMakesTheWireInThePatch)
{
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        TModule *src = add("src", {60, 60});
        TModule *dst = add("dst", {60 + src->width() + 80, 120});
        drag(portMiddle(src, src->Output(1)), portMiddle(dst, dst->Input(1)));
        const TPortRef target = src->PatchModule().Targets.at(0);
        EXPECT_EQ(target.Module, dst->Slot());
        EXPECT_EQ(target.Port, 1);
    }
}

TEST_F(ZoomTest, TheRubberBandSelectsExactlyTheModulesItCovers)
{
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        // The band's far corner lies between b and c: drawn at a wrong scale it
        // would leave b out (too small) or take c in (too large).
        TModule *a = add("a", {60, 60});
        TModule *b = add("b", {200, 100});
        add("c", {420, 100});
        const QPoint corner(b->geometry().right() + 20, b->geometry().bottom() + 10);
        drag(a->pos() - QPoint(20, 20), corner);
        EXPECT_EQ(selected(), (QStringList{"a", "b"}));
    }
}

TEST_F(ZoomTest, ThePopUpAndCarryingPlaceModulesWhereTheMouseIs)
{
    const TExternal *entry = GxRegistry().Find("test_1x1.dll");
    ASSERT_NE(entry, nullptr);
    QMenu *popup = window->Menus().Popup;
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        const QPoint where(100, 80);
        click(where, Qt::RightButton);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->pos(), window->mapToGlobal(shown(where)));
        popup->hide();
        TModule *m = window->PlaceModule(*entry, true);
        EXPECT_EQ(m->pos(), where);

        // From the main menu the module follows the mouse until a click drops it.
        // (Coming from below right: the mouse then stays off the module's
        // ports and title, which keep their own hover.)
        TModule *carried = window->PlaceModule(*entry, false);
        const QPoint drop(260, 140);
        QTest::mouseMove(window->windowHandle(), shown(drop + QPoint(20, 20)));
        click(drop);
        EXPECT_FALSE(view()->Mouse().Carrying());
        EXPECT_EQ(carried->pos(), drop);
    }
}

TEST_F(ZoomTest, AModuleLibrarysOwnWidgetTakesTheMouseWhereItIsShown)
{
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        TModule *fader = add("fader", {100, 60}, "in_fader.dll");
        auto *slider = fader->findChild<QSlider *>();
        ASSERT_NE(slider, nullptr);
        slider->setValue(slider->maximum());
        // A middle click sets a slider where it lands: low down, a low value.
        const QPoint low = slider->mapTo(view()->Canvas(), QPoint(slider->width() / 2, slider->height() - 6));
        click(low, Qt::MiddleButton);
        EXPECT_LT(slider->value(), slider->maximum() / 8);
    }
}

TEST_F(ZoomTest, FindingAModulePlacesItAtTheCursorAndScrollsAFoundOneIntoView)
{
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        QCursor::setPos(window->mapToGlobal(shown({140, 100})));
        find("in_tick");
        EXPECT_EQ(view()->Modules().back()->pos(), QPoint(140, 100));

        TModule *far = view()->FindById("far");
        far->Rename("Far away");
        view()->horizontalScrollBar()->setValue(0);
        view()->verticalScrollBar()->setValue(0);
        find("far away");
        ASSERT_TRUE(far->Selected());
        const QRect seen(view()->viewport()->mapTo(window.get(), QPoint(0, 0)), view()->viewport()->size());
        const QRect shownFar(shown(far->pos()), shown(far->geometry().bottomRight()));
        EXPECT_TRUE(seen.contains(shownFar)) << "seen " << seen.x() << "," << seen.y() << " " << seen.width()
                                             << "x" << seen.height() << ", module at " << shownFar.x() << ","
                                             << shownFar.y();
    }
}

TEST_F(ZoomTest, KeysAndCtrlWheelStepTheZoomWithinItsLimitsAndShowIt)
{
    // Keys: each press and the zoom after it.
    const struct {
        Qt::Key key;
        int expected;
    } presses[] = {
        {Qt::Key_Minus, 90}, {Qt::Key_Minus, 75}, {Qt::Key_Minus, 67},  {Qt::Key_Minus, 50},
        {Qt::Key_Minus, 33}, {Qt::Key_Minus, 25}, {Qt::Key_Minus, 25},  {Qt::Key_0, 100},
        {Qt::Key_Plus, 110}, {Qt::Key_Equal, 125}, {Qt::Key_Plus, 150}, {Qt::Key_Plus, 175},
        {Qt::Key_Plus, 200}, {Qt::Key_Equal, 200}, {Qt::Key_0, 100},
    };
    for (const auto &p : presses) {
        QTest::keyClick(window.get(), p.key, Qt::ControlModifier);
        EXPECT_EQ(view()->Scroller().Zoom(), p.expected) << "after Ctrl+key " << int(p.key);
        EXPECT_EQ(GxSettings()->Zoom, p.expected);
        EXPECT_EQ(window->StatusPanels().ZoomSign()->isVisible(), p.expected != 100);
        if (p.expected != 100) {
            EXPECT_EQ(window->StatusPanels().ZoomSign()->text(), QString("Zoom %1 %").arg(p.expected));
        }
    }
    EXPECT_EQ(window->MainMenus().Action("actionZoomIn")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}));

    // Ctrl+wheel over a fader zooms about the mouse and leaves the fader be; a
    // plain wheel moves the fader, zoomed or not.
    at(100);
    TModule *fader = add("fader", {500, 350}, "in_fader.dll");
    auto *slider = fader->findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    slider->setValue(2000);
    view()->horizontalScrollBar()->setValue(200);
    view()->verticalScrollBar()->setValue(150);
    const QPoint over = slider->mapTo(view()->Canvas(), slider->rect().center());
    const struct {
        int notches;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } turns[] = {
        {1, Qt::ControlModifier, 110}, {1, Qt::ControlModifier, 125}, {-1, Qt::ControlModifier, 110},
        {1, Qt::NoModifier, 110},      {3, Qt::ControlModifier, 175}, {4, Qt::ControlModifier, 200},
        {-20, Qt::ControlModifier, 25},
    };
    for (const auto &t : turns) {
        SCOPED_TRACE(t.expected);
        const QPoint before = shown(over);
        const int value = slider->value();
        wheel(over, t.notches, t.modifiers);
        EXPECT_EQ(view()->Scroller().Zoom(), t.expected);
        EXPECT_EQ(slider->value() != value, t.modifiers == Qt::NoModifier);
        if (t.expected >= 100 && t.modifiers) { // room to scroll: the point stays under the mouse
            EXPECT_LE((shown(over) - before).manhattanLength(), 2);
        }
    }
}

// Every top-level desktop watches the application's wheel: each zooms only
// for a wheel over itself, and one that is gone watches nothing any more.
TEST_F(ZoomTest, CtrlWheelZoomsOnlyTheDesktopUnderItWhileAnotherLives)
{
    at(100);
    auto turnOver = [](QWidget *under) {
        const QPoint local = under->rect().center();
        QWheelEvent e(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &e);
    };
    {
        TDesktopView other(nullptr, nullptr);
        other.resize(300, 200);
        other.show();
        turnOver(other.Canvas());
        EXPECT_EQ(other.Scroller().Zoom(), 110);
        EXPECT_EQ(view()->Scroller().Zoom(), 100) << "the wheel was over the other desktop";
        wheel({300, 200}, 1, Qt::ControlModifier);
        EXPECT_EQ(view()->Scroller().Zoom(), 110);
        EXPECT_EQ(other.Scroller().Zoom(), 110) << "the wheel was over the window's desktop";
    }
    wheel({300, 200}, 1, Qt::ControlModifier);
    EXPECT_EQ(view()->Scroller().Zoom(), 125) << "one step per notch once the other desktop is gone";
}

TEST_F(ZoomTest, TheZoomIsStoredOnlyOnceChangedAndComesBackAtTheNextStart)
{
    // Settings of this test's own (QSettings keeps the folder it found first).
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    struct OwnSettingsFolder {
        explicit OwnSettingsFolder(const QString &folder)
        {
            qputenv("XDG_CONFIG_HOME", folder.toUtf8());
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        }
        ~OwnSettingsFolder()
        {
            qputenv("XDG_CONFIG_HOME", oldEnv);
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, oldPath);
        }
        const QString oldPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QByteArray oldEnv = qgetenv("XDG_CONFIG_HOME");
    } own(config.path());
    settings->Write();
    EXPECT_FALSE(QSettings("Glimmerax", "Glimmerax").contains("Zoom")) << "never changed";

    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    settings->Write();
    EXPECT_EQ(QSettings("Glimmerax", "Glimmerax").value("Zoom").toInt(), 75);

    // The next start: settings read afresh, a new window.
    window.reset();
    settings = std::make_unique<TGlimmeraxSettings>();
    settings->WriteOnDestroy = false;
    SetGxSettings(settings.get());
    window = std::make_unique<TformGlimmerax>(TestAppDir());
    window->Session().Clock().SetPaused(true);
    open();
    EXPECT_EQ(view()->Scroller().Zoom(), 75);
    EXPECT_TRUE(window->StatusPanels().ZoomSign()->isVisible());
}

TEST_F(ZoomTest, AnEditFieldOnTheDesktopKeepsItsKeysAtEveryZoom)
{
    for (int zoom : kZooms) {
        SCOPED_TRACE(zoom);
        at(zoom);
        TModule *m = add("typed", {120, 90});
        auto *edit = new QLineEdit(m);
        edit->setGeometry(2, 2, 40, 16);
        edit->show();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, shown(on(m, {12, 8})));
        ASSERT_TRUE(edit->hasFocus());
        // Keys typed there are not for the modules.
        EXPECT_TRUE(TApplicationEvents::IsEditField(QApplication::focusWidget()));
        view()->DeleteModule(m);
    }
}

TEST_F(ZoomTest, ZoomingChangesNothingASaveWrites)
{
    TModule *a = add("a", {60, 60});
    TModule *b = add("b", {300, 160}, "in_fader.dll");
    b->Output(1)->Connect(a, 1);
    const QString file = saveAs();
    const QString before = fileText(file);
    const int undoSteps = window->Session().Undo().Stack().count();
    for (int zoom : {50, 200, 25, 100}) {
        view()->Scroller().SetZoom(zoom);
        view()->horizontalScrollBar()->setValue(40);
    }
    view()->Scroller().SetZoom(67);
    EXPECT_FALSE(window->Session().Document().Modified());
    EXPECT_EQ(window->Session().Undo().Stack().count(), undoSteps);
    window->Session().Document().SaveDesktopAs(file);
    EXPECT_EQ(fileText(file), before);
}
