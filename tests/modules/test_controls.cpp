// Button, Switch and MultiButton through their exports: key bindings (Scroll
// Lock bank, Shift, Ctrl, auto-repeat, release), Switch groups, MultiButton
// exclusivity, settings and scene texts, the manual override.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx_platform.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Key data passed as the last argument of the keyboard export. The three constants share the low
// bit and differ in the repeat and release bits alone.
constexpr int32_t kPress = 1;
constexpr int32_t kRepeat = 1 | static_cast<int32_t>(GX_KEYDATA_REPEAT);
// A release carries the repeat bit as well as its own, so code that looks at the repeat bit alone
// cannot tell a release from auto-repeat. The value is put together unsigned and cast once at the
// end.
constexpr int32_t kRelease = static_cast<int32_t>(1u | GX_KEYDATA_REPEAT | GX_KEYDATA_RELEASE);

// The key state as the host keeps it: held keys and the Scroll Lock toggle.
void Hold(int32_t vk)
{
    // The second argument marks a release and the third an auto-repeat, so this is a fresh press.
    GxKeyEvent(vk, 0, 0);
}

// Changes the shared key state alone; a module hears of the release only if the test also calls
// Key.
void Let(int32_t vk)
{
    GxKeyEvent(vk, 1, 0);
}

// The key state belongs to the process, not to a module instance, so it outlives the modules of a
// test. Scroll Lock is a toggle rather than a held key and needs its own call.
void ResetKeys()
{
    GxKeyReleaseAll();
    GxSetKeyToggled(GX_VK_SCROLL, 0);
}

// The value output `output` sends on this pass.
uint16_t Output(ModuleInstance &m, int output = 1)
{
    // 1234 is neither off nor full, so a module that leaves the block untouched fails the check in
    // On instead of passing for an off button.
    TValueBlock block = gxtest::Block(1234);
    // Input 0 with an output number asks for that output, and the call must report that it filled
    // the block.
    EXPECT_TRUE(m.action(0, output, block));
    for (uint16_t v : block.Values)
        EXPECT_EQ(v, block.Values[0]) << "a plain signal";
    return block.Values[0];
}

// Reads a control strictly: anything but 0 or GX_VALUE_MAX is a test failure, although the
// function then still returns false.
bool On(ModuleInstance &m, int output = 1)
{
    const uint16_t v = Output(m, output);
    EXPECT_TRUE(v == 0 || v == GX_VALUE_MAX) << v;
    return v == GX_VALUE_MAX;
}

// Character k of the text, counted from 1, is button k: "00001000" means that button 5 alone is
// on. Each character costs one action call.
std::string Bits(ModuleInstance &m)
{
    std::string bits;
    for (int k = 1; k <= 8; ++k)
        bits += On(m, k) ? '1' : '0';
    return bits;
}

// Calls the keyboard export and leaves the key state as it is. Modifiers and Scroll Lock must
// therefore be set with Hold, Let or GxSetKeyToggled before the call.
void Key(ModuleInstance &m, int32_t vk, int32_t keyData)
{
    m.lib_.keyboard(m.record, vk, keyData);
}

std::string SaveScene(ModuleInstance &m)
{
    // The buffer is one byte larger than the size told to the module, and the text is cut by the
    // returned length, not at a terminator.
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = m.lib_.savescene(m.record, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
}

void OpenScene(ModuleInstance &m, const std::string &text)
{
    m.lib_.openscene(m.record, text.c_str(), 500, 0);
}

// Resetting on both sides keeps a key left held, or Scroll Lock left on, from deciding whether a
// binding fires in the next test.
class Controls : public ::testing::Test {
protected:
    void SetUp() override { ResetKeys(); }
    void TearDown() override { ResetKeys(); }
};

} // namespace

TEST_F(Controls, RecordsAndDescriptors)
{
    ModuleLibrary button("in_pushkey"), toggle("in_toggle"), row("in_keyrow");
    EXPECT_EQ(button.descriptor(), "IButton|Controls");
    EXPECT_EQ(toggle.descriptor(), "ISwitch|Controls");
    EXPECT_EQ(row.descriptor(), "IMultiButton|Controls");
    EXPECT_EQ(button.openscene, nullptr) << "a Button takes no part in scenes";
    ASSERT_NE(toggle.openscene, nullptr);
    ASSERT_NE(row.savescene, nullptr);
    for (ModuleLibrary *lib : {&button, &toggle, &row})
        ASSERT_NE(lib->keyboard, nullptr);

    // Instances are declared after their libraries, here and in the tests below, so they are
    // destroyed first.
    ModuleInstance b(button), s(toggle), r(row);
    for (ModuleInstance *m : {&b, &s}) {
        EXPECT_TRUE(m->record->HasSettings);
        EXPECT_EQ(m->record->Width, 56);
        EXPECT_EQ(m->record->MinHeight, -1);
        EXPECT_EQ(m->record->OutputsTop, -1);
        EXPECT_EQ(m->record->InputCount, 0);
        EXPECT_EQ(m->record->OutputCount, 1);
        EXPECT_STREQ(m->record->InputNames, "");
        EXPECT_STREQ(m->record->OutputNames, "Button status");
    }
    EXPECT_STREQ(b.record->Name, "Button");
    EXPECT_EQ(b.record->Services, nullptr);
    EXPECT_STREQ(s.record->Name, "Switch");
    // Of the three modules only the Switch has a Services record, although the MultiButton exports
    // scene functions too.
    ASSERT_NE(s.record->Services, nullptr);
    EXPECT_EQ(s.record->Services->SelectProgram, nullptr);
    EXPECT_STREQ(r.record->Name, "MultiButton");
    EXPECT_EQ(r.record->Width, -1);
    EXPECT_EQ(r.record->MinHeight, 80);
    EXPECT_EQ(r.record->OutputsTop, 56);
    EXPECT_EQ(r.record->OutputCount, 8);
    EXPECT_EQ(r.record->Services, nullptr);
    // This list ends with a separator, unlike the single name of Button and Switch, so splitting
    // it at the bars gives an empty ninth piece.
    EXPECT_STREQ(r.record->OutputNames, "Button 1 status|Button 2 status|Button 3 status|Button 4 status|"
                                        "Button 5 status|Button 6 status|Button 7 status|Button 8 status|");
    EXPECT_FALSE(On(b));
    EXPECT_FALSE(On(s));
    EXPECT_EQ(Bits(r), "00000000");
}

// One table for the firing rule every control shares: the key, Shift, Ctrl and
// the Scroll Lock bank must all match.
TEST_F(Controls, ABindingFiresOnlyWithItsModifiersAndBank)
{
    // In a binding S stands for Shift, C for Ctrl and * for the Scroll Lock bank, in any order.
    // The match is exact both ways: "C*" with Ctrl held but Scroll Lock off does not fire, and
    // neither does "" with Shift held.
    struct Case {
        const char *modifiers;
        bool shift, ctrl, scroll;
        int32_t key;
        bool fires;
    } cases[] = {
        {"", false, false, false, 'A', true},   {"", false, false, true, 'A', false},
        {"", true, false, false, 'A', false},   {"", false, true, false, 'A', false},
        {"", false, false, false, 'B', false},  {"*", false, false, true, 'A', true},
        {"*", false, false, false, 'A', false}, {"S", true, false, false, 'A', true},
        {"S", false, false, false, 'A', false}, {"SC", true, true, false, 'A', true},
        {"CS", true, true, false, 'A', true},   {"SC", true, false, false, 'A', false},
        {"C*", false, true, true, 'A', true},   {"C*", false, true, false, 'A', false},
    };
    ModuleLibrary button("in_pushkey"), toggle("in_toggle"), row("in_keyrow");
    for (const Case &c : cases) {
        const std::string binding = std::string("65,") + c.modifiers;
        ModuleInstance b(button), s(toggle), r(row);
        // The binding is the last pair of fields in the Button and Switch texts. The MultiButton
        // text has two flags and eight button states, hence ten commas, and then a key and
        // modifiers pair for each button.
        b.open("," + binding);
        s.open(",0,,," + binding);
        r.open(",,,,,,,,,,0,,0,," + binding + ","); // button 3
        // The keys held for the previous case are still down here, since new instances do not
        // reset the shared state.
        ResetKeys();
        GxSetKeyToggled(GX_VK_SCROLL, c.scroll);
        if (c.shift)
            Hold(GX_VK_SHIFT);
        if (c.ctrl)
            Hold(GX_VK_CONTROL);
        // The state is complete before any module gets the key. The key data says nothing about
        // Shift, Ctrl or Scroll Lock, so the modules have to look them up.
        Hold(c.key);
        for (ModuleInstance *m : {&b, &s, &r})
            Key(*m, c.key, kPress);
        const std::string what = binding + " key " + std::to_string(c.key);
        EXPECT_EQ(On(b), c.fires) << "Button " << what;
        EXPECT_EQ(On(s), c.fires) << "Switch " << what;
        EXPECT_EQ(On(r, 3), c.fires) << "MultiButton " << what;
    }
}

TEST_F(Controls, ButtonIsHeldUntilItsKeyIsReleased)
{
    ModuleLibrary lib("in_pushkey");
    ModuleInstance b(lib);
    b.open(",65,S");
    Hold(GX_VK_SHIFT);
    Key(b, 'A', kPress);
    EXPECT_TRUE(On(b));
    Key(b, 'A', kRepeat);
    EXPECT_TRUE(On(b)) << "auto-repeat changes nothing";
    Let(GX_VK_SHIFT);
    Key(b, GX_VK_SHIFT, kRelease);
    EXPECT_TRUE(On(b)) << "releasing Shift first keeps the button down";
    Key(b, 'B', kRelease);
    EXPECT_TRUE(On(b));
    Key(b, 'A', kRelease);
    EXPECT_FALSE(On(b)) << "the release of the key lets go, whatever the modifiers";
    // Shift was let go above, so this press meets the same binding with a modifier missing.
    Key(b, 'A', kPress);
    EXPECT_FALSE(On(b)) << "without Shift the press does not fire";
}

TEST_F(Controls, SwitchTogglesOnFreshPressesOnly)
{
    ModuleLibrary lib("in_toggle");
    ModuleInstance s(lib);
    s.open(",0,,,32,");
    Key(s, 32, kPress);
    EXPECT_TRUE(On(s));
    Key(s, 32, kRepeat);
    Key(s, 32, kRelease);
    EXPECT_TRUE(On(s)) << "holding the key toggles once";
    Key(s, 32, kPress);
    EXPECT_FALSE(On(s));
    // The Switch is bound to 32, so key 0 must not match here; the unbound one below has 0 as its
    // stored key and must not match either.
    Key(s, 0, kPress);
    EXPECT_FALSE(On(s));

    ModuleInstance unbound(lib);
    Key(unbound, 0, kPress);
    EXPECT_FALSE(On(unbound)) << "key 0 is no binding";
}

TEST_F(Controls, SwitchGroupsSpanEveryInstanceOfTheLibrary)
{
    ModuleLibrary lib("in_toggle");
    // All four come from one library object, which is what lets a and b see each other. The loner
    // is loaded on and in group 0.
    ModuleInstance a(lib), b(lib), loner(lib), other(lib);
    a.open(",3,,,65,");
    b.open(",3,,,66,");
    loner.open("1,0,,,67,");
    other.open(",4,,,68,");
    Key(a, 'A', kPress);
    Key(other, 'D', kPress);
    EXPECT_TRUE(On(a));
    EXPECT_TRUE(On(loner));
    Key(b, 'B', kPress);
    EXPECT_TRUE(On(b));
    EXPECT_FALSE(On(a)) << "a key turning b on turns a off";
    EXPECT_TRUE(On(loner)) << "group 0 is never affected";
    EXPECT_TRUE(On(other)) << "another group is not affected";
    OpenScene(a, "1,");
    EXPECT_TRUE(On(a));
    EXPECT_FALSE(On(b)) << "a scene turning a on turns b off";
    Key(a, 'A', kPress);
    EXPECT_FALSE(On(a));
    EXPECT_FALSE(On(b)) << "turning one off leaves the other unchanged";

    // Loading applies the state under the group in force before the call.
    b.open("1,3,,,66,");
    EXPECT_TRUE(On(b));
    ModuleInstance fresh(lib);
    // fresh is still in its default group 0 when its state is applied, so b is not touched. Group
    // 3 then has two switches on at once, which loading allows.
    fresh.open("1,3,,,69,");
    EXPECT_TRUE(On(fresh));
    EXPECT_TRUE(On(b)) << "a switch being loaded turns no other switch off";
}

TEST_F(Controls, MultiButtonKeysPressOrToggleEveryBoundButton)
{
    ModuleLibrary lib("in_keyrow");
    ModuleInstance push(lib), toggles(lib);
    // Buttons 1 and 4 share A; button 2 is bound to B with Ctrl.
    const std::string bindings = "65,,66,C,0,,65,,0,,0,,0,,0,,";
    push.open(",,,,,,,,,," + bindings);
    toggles.open("1,,,,,,,,,," + bindings);
    for (ModuleInstance *m : {&push, &toggles})
        Key(*m, 'A', kPress);
    EXPECT_EQ(Bits(push), "10010000");
    EXPECT_EQ(Bits(toggles), "10010000");
    for (ModuleInstance *m : {&push, &toggles}) {
        Key(*m, 'A', kRepeat);
        Key(*m, 'A', kRelease);
    }
    EXPECT_EQ(Bits(push), "00000000") << "push buttons let go on release";
    EXPECT_EQ(Bits(toggles), "10010000") << "switches stay";
    Hold(GX_VK_CONTROL);
    for (ModuleInstance *m : {&push, &toggles})
        Key(*m, 'B', kPress);
    EXPECT_EQ(Bits(push), "01000000");
    EXPECT_EQ(Bits(toggles), "11010000");
    // Ctrl goes up before B does, and the push button must still let go: modifiers count for the
    // press only.
    Let(GX_VK_CONTROL);
    Key(push, 'B', kRelease);
    EXPECT_EQ(Bits(push), "00000000");
    // Both buttons bound to A toggle back off while button 2 stays, so "11010000" becomes
    // "01000000".
    Key(toggles, 'A', kPress);
    EXPECT_EQ(Bits(toggles), "01000000");
}

TEST_F(Controls, MultiButtonExclusivityHoldsWithinOneModule)
{
    ModuleLibrary lib("in_keyrow");
    ModuleInstance a(lib), b(lib);
    // Codes 49 to 56 are the digits 1 to 8, one for each button in order.
    const std::string bindings = "49,,50,,51,,52,,53,,54,,55,,56,,";
    // States are applied from the first button to the last and each one turned on clears the
    // others, so 2 comes on and then gives way to 5.
    a.open("1,1,,1,,,1,,,," + bindings);
    EXPECT_EQ(Bits(a), "00001000") << "loading buttons 2 and 5 on keeps only 5";
    b.open("1,,1,1,,,,,,," + bindings);
    EXPECT_EQ(Bits(b), "11000000") << "without exclusivity both stay";
    Key(a, '3', kPress);
    EXPECT_EQ(Bits(a), "00100000");
    EXPECT_EQ(Bits(b), "11000000") << "another module is not affected";
    // A scene text has no flags in front, so its eighth field is button 8. Buttons 1 and 8 are
    // both set and the later one wins.
    OpenScene(a, "1,,,,,,,1,,");
    EXPECT_EQ(Bits(a), "00000001") << "a scene goes through the same rule";
}

TEST_F(Controls, SettingsTextsRoundTrip)
{
    // These texts are already in the form that save writes: off is an empty field, no key is 0 and
    // modifiers come in the order S, C, *. An exclusive row may have only one button on here, or
    // loading would change the text.
    struct Case {
        const char *library;
        std::string text;
    } cases[] = {
        {"in_pushkey", ",65,S*"},
        {"in_pushkey", ",0,"},
        {"in_pushkey", ",120,C"},
        {"in_toggle", "1,2,,,65,C"},
        {"in_toggle", ",0,1,,32,SC*"},
        {"in_keyrow", "1,1,,,,,1,,,,49,,50,S,51,C,52,*,53,SC*,0,,0,,57,,"},
        {"in_keyrow", ",,1,1,,,,,,1,0,,0,,0,,0,,0,,0,,0,,0,,"},
    };
    for (const Case &c : cases) {
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        m.open(c.text);
        EXPECT_EQ(m.save(), c.text) << c.library;
    }
}

TEST_F(Controls, ShortOrMalformedSettingsReadAsDefaults)
{
    // A number field must be a number as a whole: "x65" and "9x" read as 0, not 65 or 9. Modifiers
    // are picked out letter by letter, so "xSyz" keeps its S, and they survive even when their key
    // was unreadable.
    struct Case {
        const char *library;
        const char *text;
        std::string saved;
    } cases[] = {
        {"in_pushkey", "", ",0,"},
        {"in_pushkey", ",x65,S", ",0,S"},
        {"in_pushkey", "junk,66,xSyz", ",66,S"},
        {"in_toggle", "", ",0,,,0,"},
        {"in_toggle", "1,two,,,A,", "1,0,,,0,"},
        {"in_toggle", "1", "1,0,,,0,"},
        {"in_keyrow", "", ",,,,,,,,,,0,,0,,0,,0,,0,,0,,0,,0,,"},
        {"in_keyrow", "1,,1,,,,,,,,9x,S,66", "1,,1,,,,,,,,0,S,66,,0,,0,,0,,0,,0,,0,,"},
    };
    for (const Case &c : cases) {
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << c.library << " \"" << c.text << "\"";
    }
    ModuleLibrary lib("in_pushkey");
    ModuleInstance b(lib);
    b.open(",65,");
    Key(b, 'A', kPress);
    b.open("");
    EXPECT_TRUE(On(b)) << "a Button's state is not part of its settings";
    // Were A still bound, this release would turn the button off; staying on shows that the
    // binding is gone.
    Key(b, 'A', kPress);
    Key(b, 'A', kRelease);
    EXPECT_TRUE(On(b)) << "an empty text unbinds the key";
}

TEST_F(Controls, SceneTextsAndTheManualOverride)
{
    ModuleLibrary toggle("in_toggle"), row("in_keyrow");
    ModuleInstance s(toggle), r(row);
    EXPECT_EQ(SaveScene(s), ",");
    EXPECT_EQ(SaveScene(r), ",,,,,,,,,") << "all off: nine commas";
    OpenScene(s, "1,");
    OpenScene(r, "1,,,1,,,,,,");
    EXPECT_TRUE(On(s));
    EXPECT_EQ(Bits(r), "10010000");
    EXPECT_EQ(SaveScene(s), "1,");
    EXPECT_EQ(SaveScene(r), "1,,,1,,,,,,");
    // Button 4 was on from the scene before, so this shows that a missing field switches off
    // instead of leaving the state alone.
    OpenScene(r, "1");
    EXPECT_EQ(Bits(r), "10000000") << "missing fields read off";

    // The third field is the manual override. It is loaded and saved like the others, and clearing
    // it below lets the same scene text take effect.
    s.open("1,0,1,,0,");
    EXPECT_EQ(s.save(), "1,0,1,,0,");
    OpenScene(s, ",");
    EXPECT_TRUE(On(s)) << "manual override leaves the Switch alone";
    s.open("1,0,,,0,");
    OpenScene(s, ",");
    EXPECT_FALSE(On(s));
}
