// Button and Switch on a desktop of the real host: keys sent to the main window
// reach them, and their bindings and states travel through the desktop file.
#include "host_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <map>

#include "gx_platform.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
#include "shell/TformGlimmerax.h"
#include "desktop/TDesktopWiring.h"

namespace {

// These tests work on the desktop inside a real main window, not on the fixture's own. Keys go to
// the window as Qt events, and pass() then shows what reached the sinks.
class ControlsDesktopTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        window = std::make_unique<TformGlimmerax>(TestAppDir());
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while everything the base class set up still exists. Held keys
        // and the Scroll Lock state live outside the window, so they are reset by hand, or the
        // next test would begin with them.
        window.reset();
        GxKeyReleaseAll();
        GxSetKeyToggled(GX_VK_SCROLL, 0);
        HostTest::TearDown();
    }
    // Adds the module and then opens it with its settings, as two steps. The settings text is a
    // temporary that lasts only for the open call.
    TModule *Place(const QString &fileName, const QString &settings, int left)
    {
        TDesktopView *d = window->Desktop();
        TModule *m = d->AddModule(10, left, true, d->NewModuleId(), fileName);
        m->Ops().open(m->Record(), settings.toUtf8().constData());
        return m;
    }
    // A Button and a Switch, each wired into a probe sink.
    void Build()
    {
        // 66 is the key code of B. For the Switch, 83 is S and the letter after it asks for Shift.
        TModule *button = Place("in_pushkey.dll", ",66,", 10);
        TModule *toggle = Place("in_toggle.dll", ",0,,,83,S", 100);
        TModule *buttonSink = Place("test_sink.dll", "button", 200);
        TModule *toggleSink = Place("test_sink.dll", "switch", 300);
        ASSERT_TRUE(window->Desktop()->Wiring().ConnectLoaded(button, 1, buttonSink, 1));
        ASSERT_TRUE(window->Desktop()->Wiring().ConnectLoaded(toggle, 1, toggleSink, 1));
    }
    // sendEvent() delivers at once, so the key has taken effect on return. It goes straight to the
    // window, whichever widget has the focus.
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(type, key, mods, QString(), autoRepeat);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    void tap(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::KeyPress, key, mods);
        send(QEvent::KeyRelease, key, mods);
    }
    // What each sink received in one pass.
    std::map<std::string, unsigned> pass()
    {
        ClearProbeCalls();
        window->Desktop()->Pass();
        std::map<std::string, unsigned> got;
        for (const ProbeCall &c : ProbeCalls())
            if (c.output == 0)
                got[c.label] = c.value;
        return got;
    }
    std::unique_ptr<TformGlimmerax> window;
};

using Levels = std::map<std::string, unsigned>;

} // namespace

TEST_F(ControlsDesktopTest, KeysAtTheMainWindowReachButtonAndSwitch)
{
    Build();
    EXPECT_EQ(pass(), (Levels{{"button", 0}, {"switch", 0}}));
    send(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(pass(), (Levels{{"button", 5119}, {"switch", 0}}));
    // A repeated press from a key held down leaves the Button on.
    send(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, true);
    EXPECT_EQ(pass()["button"], 5119u) << "held";
    send(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_EQ(pass()["button"], 0u);

    tap(Qt::Key_S);
    EXPECT_EQ(pass()["switch"], 0u) << "the switch wants Shift";
    // Shift goes down as a key of its own before S, as on a real keyboard, and the events in
    // between also carry the modifier.
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    send(QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier);
    // A second toggle from this repeat would put the Switch back to 0, so the 5119 below shows
    // that repeats are ignored.
    send(QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier, true);
    send(QEvent::KeyRelease, Qt::Key_S, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(pass(), (Levels{{"button", 0}, {"switch", 5119}})) << "toggled once";

    // One tap turns Scroll Lock on and it stays on until the second tap below, so the B in between
    // is looked up in the other bank.
    tap(Qt::Key_ScrollLock);
    send(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(pass()["button"], 0u) << "the Scroll Lock bank holds other bindings";
    send(QEvent::KeyRelease, Qt::Key_B);
    tap(Qt::Key_ScrollLock);
    send(QEvent::KeyPress, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(pass()["button"], 0u) << "Alt combinations are system keys";
    send(QEvent::KeyRelease, Qt::Key_B, Qt::AltModifier);
}

TEST_F(ControlsDesktopTest, BindingsAndStatesTravelThroughTheDesktopFile)
{
    Build();
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    tap(Qt::Key_S, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_Shift);
    // B is still down when the desktop is saved, so a Button that stored its state would come back
    // pressed.
    send(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(pass(), (Levels{{"button", 5119}, {"switch", 5119}}));

    QTemporaryDir dir;
    const QString path = dir.path() + "/controls.gxd";
    DesktopText::SaveDesktopText(*window->Desktop(), path);
    send(QEvent::KeyRelease, Qt::Key_B);
    // Opening replaces the desktop: four modules are left, not eight. The modules made in Build()
    // are gone, hence the new lookup by file name below.
    window->Session().Document().OpenDesktop(path);
    ASSERT_EQ(window->Desktop()->Count(), 4);
    EXPECT_EQ(pass(), (Levels{{"button", 0}, {"switch", 5119}})) << "a Button always starts released";

    TModule *toggle = window->Desktop()->FindByFileName("in_toggle.dll");
    ASSERT_NE(toggle, nullptr);
    // One character more than the length passed to save, which leaves room for the closing zero.
    char text[GX_TEXT_BUFFER + 1];
    toggle->Ops().save(toggle->Record(), text, GX_TEXT_BUFFER);
    // The first field is the state, now 1 for on; the rest is what Build() passed in.
    EXPECT_STREQ(text, "1,0,,,83,S");

    send(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(pass()["button"], 5119u) << "the binding came back";
    send(QEvent::KeyRelease, Qt::Key_B);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    tap(Qt::Key_S, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_Shift);
    // The Switch was loaded as on, so one Shift+S turns it off, which shows that key and modifier
    // both came back.
    EXPECT_EQ(pass(), (Levels{{"button", 0}, {"switch", 0}}));
}

// Tap on the real host's desktop with none of its inputs wired: it runs every
// pass, hears its key through the main window, and its beats and tempo reach
// the modules it feeds.
TEST_F(ControlsDesktopTest, AnUnwiredTapRunsEveryPassAndTakesItsKey)
{
    TModule *tapModule = Place("in_tap.dll", "0,4,84,", 10);
    TModule *beats = Place("test_sink.dll", "beat", 200);
    TModule *tempo = Place("test_sink.dll", "tempo", 300);
    ASSERT_TRUE(window->Desktop()->Wiring().ConnectLoaded(tapModule, 1, beats, 1));
    // Output 1 of the Tap carries the beats and output 3 the tempo.
    ASSERT_TRUE(window->Desktop()->Wiring().ConnectLoaded(tapModule, 3, tempo, 1));
    int64_t now = 1000000;
    int pulses = 0;
    for (int k = 0; k < 300; ++k, now += 10) { // 3 s of passes, a tap on T every 500 ms for the first 2 s
        SetFakeClockMs(now);
        // Taps fall on passes 0, 50, 100 and 150, that is at 0, 500, 1000 and 1500 ms.
        if (k % 50 == 0 && k <= 150)
            tap(Qt::Key_T);
        const Levels got = pass();
        ASSERT_EQ(got.count("tempo"), 1u) << "pass " << k << ": the Tap ran";
        // Counts the passes in which the beat is at full value, so a beat lasting two passes would
        // be counted twice.
        pulses += got.at("beat") == GX_VALUE_MAX;
        if (k == 299) {
            // Taps 500 ms apart are 60000 / 500 = 120 beats a minute, and the output carries ten
            // times that.
            EXPECT_EQ(got.at("tempo"), 1200u);
        }
    }
    SetFakeClockMs(-1);
    // The beats the Tap adds by itself fall at 2000 and 2500 ms. The last pass is at 2990 ms, just
    // before the next would be due.
    EXPECT_EQ(pulses, 5) << "the three taps after the first and two beats on its own";
}
