// Joystick and MiniJoystick against SDL virtual joysticks: the same SDL the
// modules load, so the devices they see are the ones attached here.
#include <gtest/gtest.h>

#include <SDL.h>

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "hardware_support.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// The expected outputs here lie between 0 and 5119, so -1 cannot be mistaken for a value that was
// sent.
constexpr int kNothing = -1; // the module answered false

// One pass over every output: the value sent, or kNothing.
std::vector<int> Pass(ModuleInstance &m)
{
    std::vector<int> sent;
    for (int o = 1; o <= m.record->OutputCount; ++o) {
        // The block starts out filled with 7, which no test expects, so an output that answers
        // true without writing its value shows up as 7.
        TValueBlock block = gxtest::Block(7);
        sent.push_back(m.action(0, o, block) ? block.Values[0] : kNothing);
    }
    return sent;
}

class Joysticks : public ::testing::Test {
protected:
    // The hint lets joystick input through while no SDL window of this process has the focus.
    // ASSERT stops the suite early if SDL has no joystick support to start.
    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // Removes the pad even when a test has failed halfway, so the next test does not find a
    // leftover device shifting the numbers.
    void TearDown() override
    {
        Detach();
    }

    // A pad with 6 axes, 32 buttons and a hat; answers its device index.
    int Attach()
    {
        // The braces zero the fields that are not set below, which leaves the optional callbacks
        // empty.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 6;
        desc.nbuttons = 32;
        desc.nhats = 1;
        desc.name = "Test Pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method answers an int.
        EXPECT_GE(index_, 0) << SDL_GetError();
        // The setters in Press, Axes and the hat test need an open handle, not just a device
        // index.
        pad_ = SDL_JoystickOpen(index_);
        EXPECT_NE(pad_, nullptr) << SDL_GetError();
        // SDL counts devices from 0, while the modules' setting counts from 1 with 0 for none;
        // callers therefore add 1.
        return index_;
    }

    // Closes the handle before the device goes away, then resets both fields. A test may thus call
    // it in its body and TearDown may call it again without closing anything twice.
    void Detach()
    {
        if (pad_)
            SDL_JoystickClose(pad_);
        pad_ = nullptr;
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }

    // Releases all 32 buttons first, so the list is the complete set of pressed ones and nothing
    // carries over from an earlier call. Needs Attach. SDL applies virtual values at its next
    // joystick update, not at the call itself.
    void Press(std::initializer_list<int> buttons)
    {
        for (int b = 0; b < 32; ++b)
            SDL_JoystickSetVirtualButton(pad_, b, SDL_RELEASED);
        for (int b : buttons)
            SDL_JoystickSetVirtualButton(pad_, b, SDL_PRESSED);
    }

    // Fills the axes from number 0 upwards; axes beyond the end of the list keep what they had.
    void Axes(std::initializer_list<Sint16> values)
    {
        int a = 0;
        for (Sint16 v : values)
            SDL_JoystickSetVirtualAxis(pad_, a++, v);
    }

    // -1 and null mean that no pad is attached, the state Detach tests for and restores.
    int index_ = -1;
    SDL_Joystick *pad_ = nullptr;
};

} // namespace

TEST_F(Joysticks, WithNoDeviceNothingIsSentAndNothingListed)
{
    // A real joystick would be device 1, which is the number this test relies on being absent.
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "this machine has a joystick";
    for (const char *name : {"in_gamepad", "in_smallpad"}) {
        SCOPED_TRACE(name);
        ModuleLibrary lib(name);
        ModuleInstance m(lib);
        // The two modules differ in their number of outputs, so the expected list is sized from
        // the record.
        const std::vector<int> nothing(static_cast<size_t>(m.record->OutputCount), kNothing);
        EXPECT_EQ(Pass(m), nothing) << "no device chosen";
        m.open("1");
        EXPECT_EQ(Pass(m), nothing) << "the chosen device is not there";
        QWidget details;
        lib.show(m.record, &details);
        // Row 0 is chosen although the setting says 1: the panel shows the missing device as none,
        // and the save below proves that showing it did not overwrite the setting.
        EXPECT_EQ(gxtest::ListItems(details), QStringList{"(none)"});
        EXPECT_EQ(gxtest::OnlyList(details)->currentIndex(), 0);
        lib.hide(m.record);
        EXPECT_EQ(m.save(), "1") << "the setting is kept";
    }
}

// An axis position p from 0 to 65535 becomes p * 5119 / 65535, rounded to nearest: 32767 gives
// 2559.46 and so 2559, 32768 gives 2559.54 and so 2560.
TEST_F(Joysticks, ButtonsAxesAndHatAreScaledToValues)
{
    const int device = Attach() + 1;
    ModuleLibrary lib("in_gamepad");
    ModuleInstance m(lib);
    m.open(std::to_string(device));
    Press({0, 4, 31});
    Axes({-32768, -1, 0, 32767, 16384, -16384});
    std::vector<int> buttons(32, 0);
    buttons[0] = buttons[4] = buttons[31] = 5119;

    // Going clockwise from up, each 45 degrees adds about 641.65 before rounding, so right is 1283
    // and left-up 4492. A centred hat sends 5119, above every direction.
    struct HatCase {
        Uint8 hat;
        int value;
    } hats[] = {{SDL_HAT_CENTERED, 5119}, {SDL_HAT_UP, 0},          {SDL_HAT_RIGHTUP, 642},
                {SDL_HAT_RIGHT, 1283},    {SDL_HAT_RIGHTDOWN, 1925}, {SDL_HAT_DOWN, 2567},
                {SDL_HAT_LEFTDOWN, 3208}, {SDL_HAT_LEFT, 3850},      {SDL_HAT_LEFTUP, 4492}};
    for (const HatCase &h : hats) {
        SDL_JoystickSetVirtualHat(pad_, 0, h.hat);
        // Outputs 1 to 32 are the buttons, 33 to 38 the axes and 39 the hat.
        std::vector<int> expected = buttons;
        // X Y Z R U V: positions 0, 32767, 32768, 65535, 49152, 16384
        expected.insert(expected.end(), {0, 2559, 2560, 5119, 3839, 1280, h.value});
        EXPECT_EQ(Pass(m), expected) << "hat " << int(h.hat);
    }
}

TEST_F(Joysticks, MiniJoystickReadsFourButtonsAndThreeAxes)
{
    const int device = Attach() + 1;
    ModuleLibrary lib("in_smallpad");
    ModuleInstance m(lib);
    m.open(std::to_string(device));
    // Button 4 and the fourth axis lie beyond what this module reads. The comparison covers the
    // length too, so an eighth output would fail it.
    Press({1, 3, 4});
    Axes({32767, -32768, -1, 32767});
    EXPECT_EQ(Pass(m), (std::vector<int>{0, 5119, 0, 5119, 5119, 0, 2559}));
}

TEST_F(Joysticks, APadPluggedInWhileRunningIsFoundAndOneUnpluggedGoesQuiet)
{
    ModuleLibrary lib("in_gamepad");
    ModuleInstance m(lib);
    // The setting names a device that does not exist yet; the pad attached next gets the last
    // index and so this number.
    m.open(std::to_string(SDL_NumJoysticks() + 1)); // the next pad to come
    // Index 32 is output 33, the first axis.
    EXPECT_EQ(Pass(m)[32], kNothing);
    Attach();
    Axes({32767});
    EXPECT_EQ(Pass(m)[32], 5119) << "found at the next pass";
    Detach();
    EXPECT_EQ(Pass(m)[32], kNothing);
    Attach();
    Axes({-32768});
    EXPECT_EQ(Pass(m)[32], 0) << "and again after plugging it back";
}

TEST_F(Joysticks, ThePanelListsThePadsAndTheChoiceTakesEffectAtOnce)
{
    const int device = Attach() + 1;
    struct Case {
        const char *library;
        const char *caption, *label;
    } cases[] = {{"in_gamepad", "Joystick Settings", "Joystick:"},
                 {"in_smallpad", "MiniJoystick Settings", "Joystick ID:"}};
    // Button 0 held down makes output 1 tell at a glance whether the module reads this pad.
    Press({0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        QWidget details;
        lib.show(m.record, &details);
        EXPECT_EQ(details.findChild<QGroupBox *>()->title(), c.caption);
        EXPECT_EQ(details.findChild<QLabel *>()->text(), c.label);
        const QStringList items = gxtest::ListItems(details);
        // ASSERT, because the next line indexes the list. Row 0 is "(none)", so a pad's row equals
        // its number in the settings.
        ASSERT_EQ(items.size(), SDL_NumJoysticks() + 1);
        EXPECT_EQ(items[device], "Test Pad");
        EXPECT_EQ(Pass(m)[0], kNothing);
        // Changing the row is all it takes: the next pass already reads the pad while the panel is
        // still open.
        gxtest::OnlyList(details)->setCurrentIndex(device);
        EXPECT_EQ(Pass(m)[0], 5119);
        EXPECT_EQ(m.save(), std::to_string(device));
        lib.hide(m.record);
    }
}

TEST_F(Joysticks, SettingsTextIsTheDeviceNumber)
{
    ModuleLibrary lib("in_gamepad");
    // Text without a leading number saves as 0, and whatever follows the number is dropped: "16,9"
    // becomes "16". The first pair is spelled out to give the braced list its element type.
    for (auto [text, saved] : {std::pair{"3", "3"}, {"", "0"}, {"x", "0"}, {"16,9", "16"}}) {
        ModuleInstance m(lib);
        m.open(text);
        EXPECT_EQ(m.save(), saved) << text;
    }
}
