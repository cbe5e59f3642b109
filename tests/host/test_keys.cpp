// Key messages: Qt key events become virtual keys and keyData for the modules,
// the key state follows them, edit fields keep their keys.
#include "host_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "gx_platform.h"
#include "shell/TApplicationEvents.h"
#include "shell/TformGlimmerax.h"

namespace {

// The modifiers are part of the case because they can change the result: Key_7 gives 55 on its own
// and 103 with the keypad flag.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t vk;
};

TEST(KeyTranslation, QtKeysBecomeTheVirtualKeysDesktopFilesStore)
{
    // A shifted symbol maps back to the key that carries it, so Exclam gives 49 like the digit 1,
    // and Colon gives 186 just as Semicolon does. A key without a counterpart gives 0.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},        {Qt::Key_7, Qt::NoModifier, 55},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_7, Qt::KeypadModifier, 103},   {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Shift, Qt::ShiftModifier, 16}, {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Space, Qt::NoModifier, 32},    {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_PageDown, Qt::NoModifier, 34}, {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Semicolon, Qt::NoModifier, 186}, {Qt::Key_Colon, Qt::ShiftModifier, 186},
        {Qt::Key_ScrollLock, Qt::NoModifier, 145}, {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const KeyCase &c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(TApplicationEvents::VirtualKey(e), c.vk) << c.key;
    }
}

TEST(KeyTranslation, KeyDataMarksRepeatsAndReleases)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString("a"), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    // An X11 key code of 38 is the A key, PC scan code 30.
    QKeyEvent native(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 97, 0);
    // The low bits hold a repeat count of 1. These events carry no native scan code, so nothing is
    // set from bit 16 upwards.
    EXPECT_EQ(uint32_t(TApplicationEvents::KeyData(press)), 1u);
    EXPECT_EQ(uint32_t(TApplicationEvents::KeyData(repeat)), 1u | GX_KEYDATA_REPEAT);
    // A release carries the repeat flag as well, even when no repeat came before it.
    EXPECT_EQ(uint32_t(TApplicationEvents::KeyData(release)), 1u | GX_KEYDATA_REPEAT | GX_KEYDATA_RELEASE);
    // X11 key codes lie 8 above the scan code: 38 - 8 = 30, stored from bit 16.
    EXPECT_EQ(uint32_t(TApplicationEvents::KeyData(native)), 1u | (30u << 16));
}

TEST(KeyTranslation, KeyNamesAndCharacters)
{
    // An empty name is an expected result for keys such as 112 or 145, while 255 falls back to its
    // number in brackets.
    const struct {
        int32_t vk;
        const char *name;
    } cases[] = {{65, "A"},     {48, "0"},       {8, "Back"},   {13, "Enter"}, {32, "Space"},
                 {33, "PageUp"}, {34, "PageDn"}, {97, "Num1"},  {91, "Win"},   {93, "Menu"},
                 {186, ";"},    {222, "'"},      {112, ""},     {135, ""},     {145, ""},
                 {46, ""},      {18, ""},        {0, ""},       {255, "[255]"}};
    for (const auto &c : cases) {
        // Starting from "?" shows that an empty name is really written and not just left over. The
        // length of 31 keeps one byte of the buffer spare.
        char buffer[32] = "?";
        GxKeyName(c.vk, buffer, 31);
        EXPECT_STREQ(buffer, c.name) << c.vk;
    }
    EXPECT_EQ(GxVirtualKeyToChar('Q'), 'Q');
    EXPECT_EQ(GxVirtualKeyToChar(106), '*');
    // A key that types no character, here F1, gives 0.
    EXPECT_EQ(GxVirtualKeyToChar(112), 0);
}

// Two probe modules sit on the desktop of a real window. Tests send key events to a widget and
// read back what the probes logged, or ask the global key state.
class KeyDispatchTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        window = std::make_unique<TformGlimmerax>(TestAppDir());
        window->show();
        for (const char *label : {"one", "two"}) {
            TModule *m = window->Desktop()->AddModule(10, 10, true, label, "test_1x1.dll");
            // The label doubles as the module's settings text, which is how the logged calls can
            // be told apart by module.
            m->Ops().open(m->Record(), label);
        }
        // Drops whatever was logged while the modules were set up, so that tests see just their
        // own keys.
        ClearProbeCalls();
    }
    void TearDown() override
    {
        window.reset();
        // The key state outlives the window, and some tests end with a key still down, such as
        // Control or C. Without this the next test would start with it held.
        GxKeyReleaseAll();
        // The Scroll Lock toggle is separate from the down state, so it gets its own reset.
        GxSetKeyToggled(GX_VK_SCROLL, 0);
        HostTest::TearDown();
    }
    // sendEvent delivers before it returns, so the event can live on the stack and the results can
    // be checked right after the call.
    void send(QObject *to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              bool autoRepeat = false)
    {
        QKeyEvent e(type, key, mods, QString(), autoRepeat);
        QCoreApplication::sendEvent(to, &e);
    }
    // (label, vk, keyData) of the key calls since the last clear.
    std::vector<std::tuple<std::string, int, unsigned>> keys() const
    {
        std::vector<std::tuple<std::string, int, unsigned>> out;
        // For key calls the probe stores the virtual key in input and keyData in value.
        for (const ProbeCall &c : ProbeCalls())
            if (c.inConn == "key")
                out.emplace_back(c.label, c.input, c.value);
        return out;
    }
    std::unique_ptr<TformGlimmerax> window;
};

TEST_F(KeyDispatchTest, PressesAndReleasesReachEveryModuleInDesktopOrder)
{
    send(window.get(), QEvent::KeyPress, Qt::Key_B);
    send(window.get(), QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, true);
    send(window.get(), QEvent::KeyRelease, Qt::Key_B);
    using K = std::tuple<std::string, int, unsigned>;
    const unsigned repeat = 1u | GX_KEYDATA_REPEAT, release = repeat | GX_KEYDATA_RELEASE;
    // Each event reaches both modules before the next one is handled, hence one, two, one, two and
    // not all of one's calls first.
    EXPECT_EQ(keys(), (std::vector<K>{{"one", 66, 1u}, {"two", 66, 1u}, {"one", 66, repeat}, {"two", 66, repeat},
                                      {"one", 66, release}, {"two", 66, release}}));
}

TEST_F(KeyDispatchTest, ShiftAndCtrlStateFollowTheKeys)
{
    send(window.get(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(GxKeyIsDown(GX_VK_SHIFT));
    send(window.get(), QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(GxKeyIsDown(GX_VK_CONTROL));
    // Control is still held while Shift goes up, so this release must clear Shift alone.
    send(window.get(), QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(GxKeyIsDown(GX_VK_SHIFT));
    EXPECT_TRUE(GxKeyIsDown(GX_VK_CONTROL));
    // Stops the test here if nothing was logged, since the next line reads element 0.
    ASSERT_FALSE(keys().empty());
    EXPECT_EQ(std::get<1>(keys()[0]), 16) << "modifier keys are key messages too";
}

TEST_F(KeyDispatchTest, SystemKeysStayWithTheWindowAndTheKeysAroundThemReachModules)
{
    // Alt alone, keys with Alt held and F10 (Pause) are system keys. Qt flips
    // a modifier key's own flag, so Alt pressed alone reads as no modifier.
    using K = std::tuple<std::string, int, unsigned>;
    const unsigned release = 1u | GX_KEYDATA_REPEAT | GX_KEYDATA_RELEASE;
    // F9 appears twice: without a modifier modules hear it as 120, with Alt held they hear
    // nothing. The modifier decides there, not the key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int vk; // 0: no module hears the key
    } cases[] = {
        {Qt::Key_F9, Qt::NoModifier, 120},  {Qt::Key_F10, Qt::NoModifier, 0}, {Qt::Key_F11, Qt::NoModifier, 122},
        {Qt::Key_F12, Qt::NoModifier, 123}, {Qt::Key_Alt, Qt::AltModifier, 0}, {Qt::Key_X, Qt::AltModifier, 0},
        {Qt::Key_F9, Qt::AltModifier, 0},
    };
    for (const auto &c : cases) {
        // Each case compares the whole log, so calls from the case before must not remain.
        ClearProbeCalls();
        send(window.get(), QEvent::KeyPress, c.key, c.modifiers);
        send(window.get(), QEvent::KeyRelease, c.key, c.modifiers);
        const std::vector<K> expected =
            c.vk ? std::vector<K>{{"one", c.vk, 1u}, {"two", c.vk, 1u}, {"one", c.vk, release}, {"two", c.vk, release}}
                 : std::vector<K>{};
        EXPECT_EQ(keys(), expected) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST_F(KeyDispatchTest, EditFieldsKeepTheirKeys)
{
    // The window is the parent of both widgets and deletes them with itself.
    EXPECT_TRUE(TApplicationEvents::IsEditField(new QLineEdit(window.get())));
    EXPECT_TRUE(TApplicationEvents::IsEditField(new QSpinBox(window.get())));
    EXPECT_FALSE(TApplicationEvents::IsEditField(window.get()));

    auto *edit = new QLineEdit(window->Desktop());
    edit->show();
    // Qt reports a focus widget only within the active window, so activation has to come before
    // setFocus.
    QApplication::setActiveWindow(window.get());
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    send(edit, QEvent::KeyPress, Qt::Key_C);
    EXPECT_TRUE(keys().empty()) << "typing in an edit field";
    // Keeping a key from the modules does not keep it from the key state: C counts as down
    // although no module heard it.
    EXPECT_TRUE(GxKeyIsDown('C')) << "the key state still follows";
}

TEST_F(KeyDispatchTest, ScrollLockTogglesTheBankAndTheStatusPanel)
{
    EXPECT_EQ(window->StatusPanels().Text(1), "");
    // Press, repeat and release together flip the toggle once, to on; the second press and release
    // flip it back.
    send(window.get(), QEvent::KeyPress, Qt::Key_ScrollLock);
    send(window.get(), QEvent::KeyPress, Qt::Key_ScrollLock, Qt::NoModifier, true); // held: no toggle
    send(window.get(), QEvent::KeyRelease, Qt::Key_ScrollLock);
    EXPECT_TRUE(GxKeyToggled(GX_VK_SCROLL));
    EXPECT_EQ(window->StatusPanels().Text(1), "SCROLL");
    send(window.get(), QEvent::KeyPress, Qt::Key_ScrollLock);
    send(window.get(), QEvent::KeyRelease, Qt::Key_ScrollLock);
    EXPECT_FALSE(GxKeyToggled(GX_VK_SCROLL));
    EXPECT_EQ(window->StatusPanels().Text(1), "");
}

} // namespace
