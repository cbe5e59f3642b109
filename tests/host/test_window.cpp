// The main window driven like a user would: wiring with the mouse, settings in a
// details window, placing from the pop-up menu, a panel's hints and hover.
#include "host_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <dlfcn.h>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "shell/TModuleMenus.h"
#include "shell/TformDetails.h"
#include "shell/TformGlimmerax.h"

// Each test creates its own main window and drives it with mouse events or direct calls, then
// checks the wires, details windows, placed modules or status text that result. Modules are added
// straight to the window's desktop with fixed ids, except where placing itself is tested. Some
// tests change the shared settings object, which they reach through GxSettings() after the window
// exists. The last test depends on the window's lifetime, as error reports go elsewhere once it is
// destroyed.
class WindowTest : public HostTest {
protected:
    static void Drag(TConnector *from, TConnector *to, Qt::MouseButton button = Qt::LeftButton)
    {
        DragPort(from, to, button);
    }
};

TEST_F(WindowTest, DraggingBetweenPortsMakesAndReplacesWiresAndRightClickRemovesThem)
{
    TformGlimmerax window(TestAppDir());
    window.resize(900, 600);
    window.show();
    TDesktopView *d = window.Desktop();
    TModule *src = d->AddModule(20, 20, true, "1", "test_src3.dll");
    TModule *sink = d->AddModule(120, 300, true, "2", "test_sink.dll");
    TModule *other = d->AddModule(220, 300, true, "3", "test_1x1.dll");

    Drag(src->Output(2), sink->Input(1));
    EXPECT_EQ(src->Output(2)->Target(), sink);
    // From the input side works too, and the input's old wire goes.
    Drag(sink->Input(1), src->Output(3));
    // An input holds one wire, so the new one from output 3 frees output 2.
    EXPECT_FALSE(src->Output(2)->Connected());
    EXPECT_EQ(src->Output(3)->Target(), sink);
    // Two outputs, or a port onto its own module, make nothing.
    Drag(src->Output(1), other->Output(1));
    Drag(other->Output(1), other->Input(1));
    EXPECT_FALSE(src->Output(1)->Connected());
    EXPECT_FALSE(other->Output(1)->Connected());
    // Right click on the input removes its wire.
    QTest::mouseRelease(sink, Qt::RightButton, {}, sink->Input(1)->pos() + QPoint(8, 8));
    EXPECT_FALSE(src->Output(3)->Connected());

    // Both ports used next are free at this point, so the lock is what keeps the wire from being
    // made.
    GxSettings()->Lock = true;
    Drag(src->Output(1), sink->Input(1));
    EXPECT_FALSE(src->Output(1)->Connected()) << "no wiring while locked";
}

// What the panel's own events give: a port's name and "Use for scene" as tool
// tips, and the port under the mouse in the status bar each time the mouse comes
// back over it after leaving the panel.
TEST_F(WindowTest, APanelHintsItsPartsAndShowsThePortUnderTheMouseAfterEachReturn)
{
    GxSettings()->ShowTooltips = true;
    TformGlimmerax window(TestAppDir());
    window.show();
    TModule *m = window.Desktop()->AddModule(20, 20, true, "1", "test_scene.dll");
    QCoreApplication::processEvents();
    ASSERT_FALSE(m->Face().SceneButtonRect().isEmpty()) << "the probe takes part in scenes";
    auto tip = [&](const QPoint &at) {
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, at, m->mapToGlobal(at));
        QApplication::sendEvent(m, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QPoint port = m->Input(1)->Rect().center();
    EXPECT_EQ(tip(port), "In 1");
    EXPECT_EQ(tip(m->Face().SceneButtonRect().center()), "Use for scene");
    QToolTip::hideText();

    auto hover = [&](const QPoint &at) {
        QMouseEvent e(QEvent::MouseMove, at, m->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m, &e);
    };
    hover(port);
    EXPECT_EQ(window.StatusPanels().Text(2), "in 1");
    window.StatusPanels().SetText(2, "");
    hover(port + QPoint(1, 0));
    EXPECT_EQ(window.StatusPanels().Text(2), "") << "still over the same port: shown once";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m, &leave);
    hover(port);
    EXPECT_EQ(window.StatusPanels().Text(2), "in 1") << "back over the port after leaving the panel";
}

TEST_F(WindowTest, SettingsOpenInADetailsWindowAndCloseWithTheModule)
{
    TformGlimmerax window(TestAppDir());
    TDesktopView *d = window.Desktop();
    TModule *pulse = d->AddModule(20, 20, true, "1", "in_ticker.dll");
    TModule *pulse2 = d->AddModule(20, 200, true, "2", "in_ticker.dll");
    ASSERT_FALSE(pulse->Face().SettingsIconRect().isEmpty()) << "Pulse has settings";
    QTest::mouseRelease(pulse, Qt::LeftButton, {}, pulse->Face().SettingsIconRect().center());
    ASSERT_EQ(window.Details().Windows().size(), 1u);
    TformDetails *details = window.Details().Windows()[0];
    auto *box = details->Client()->findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Pulse Settings");
    // A pinned window stays; the second module gets a window of its own.
    details->SetPinned(true);
    QTest::mouseRelease(pulse2, Qt::LeftButton, {}, pulse2->Face().SettingsIconRect().center());
    ASSERT_EQ(window.Details().Windows().size(), 2u);
    // Deleting a module closes its window (hide runs before destroy).
    d->DeleteModule(pulse);
    ASSERT_EQ(window.Details().Windows().size(), 1u);
    EXPECT_EQ(window.Details().Windows()[0]->Module(), pulse2);
    window.Details().CloseAll();
    EXPECT_TRUE(window.Details().Windows().empty());
}

TEST_F(WindowTest, PlacingFromThePopupUsesTheClickedPointAndAFreshId)
{
    TformGlimmerax window(TestAppDir());
    window.Session().DesktopPopup(QPoint(140, 90));
    window.Menus().Popup->hide();
    const TExternal *entry = GxRegistry().Find("proc_anyof.dll");
    ASSERT_NE(entry, nullptr);
    TModule *a = window.PlaceModule(*entry, true);
    TModule *b = window.PlaceModule(*entry, true);
    EXPECT_EQ(a->pos(), QPoint(140, 90));
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(window.Desktop()->Count(), 2);
}

TEST_F(WindowTest, ErrorsShowInTheStatusBarWhichTurnsOn)
{
    TformGlimmerax window(TestAppDir());
    window.show();
    GxSettings()->StatusBar = false;
    window.statusBar()->hide();
    window.Session().RunCommand([&] { window.Desktop()->AddModule(1, 1, true, "1", "in_missing.dll"); });
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_TRUE(GxSettings()->StatusBar);
    EXPECT_TRUE(window.StatusPanels().Text(0).startsWith("Exception: This desktop depends on the \"in_missing.dll\""))
        << window.StatusPanels().Text(0).toStdString();
}

TEST_F(WindowTest, ErrorsReportedByModuleLibrariesReachTheStatusBar)
{
    using Reporter = void (*)(const char *);
    auto report = reinterpret_cast<Reporter>(dlsym(RTLD_DEFAULT, "GlimmeraxReportError"));
    ASSERT_NE(report, nullptr);
    {
        TformGlimmerax window(TestAppDir());
        report("EConvertError: 'x' is not a valid integer value");
        EXPECT_EQ(window.StatusPanels().Text(0), "EConvertError: 'x' is not a valid integer value");
    }
    // Without a window the report falls back to standard error.
    ::testing::internal::CaptureStderr();
    report("after the window closed");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "glimmerax: after the window closed\n");
}
