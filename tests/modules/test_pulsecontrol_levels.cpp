// Beat and Comparator: a beat from band 11 of a spectrum, and a value tested
// against a window. Neither depends on time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;
using gxtest::Push;
using gxtest::SentOutputs;

namespace {

constexpr int kOn = GX_VALUE_MAX;

// A spectrum whose band 11 (position 11, counting from 1) holds `band` and
// whose other positions are far off it either way.
TValueBlock SpectrumWithBand(uint16_t band)
{
    TValueBlock b;
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = i % 2 ? 0 : GX_VALUE_MAX;
    b.Values[10] = band;
    return b;
}

// Beat's two outputs for one spectrum: {beat status, current level}.
std::vector<int> BeatOutputs(ModuleInstance &m, uint16_t band, const std::string &inConn)
{
    const auto sent = Push(m, 1, SpectrumWithBand(band), inConn, "1|1|");
    EXPECT_EQ(SentOutputs(sent), (std::vector<int>{1, 2}));
    std::vector<int> out;
    for (int o = 1; o <= 2; ++o)
        out.push_back(sent[static_cast<size_t>(o)] ? PlainValue(*sent[static_cast<size_t>(o)]) : -1);
    return out;
}

} // namespace

TEST(PulseControlBeat, Band11AgainstTheBeatLevel)
{
    struct Case {
        int level;             // sent to input 2 first; -1: input 2 unwired
        uint16_t band;
        std::vector<int> out;  // beat status, current level
    } cases[] = {
        {-1, 2801, {0, 2801}},   // unwired: the level is 2802
        {-1, 2802, {kOn, 2802}}, // reaching the level is a beat
        {-1, 0, {0, 0}},
        {1000, 999, {0, 999}},
        {1000, 1000, {kOn, 1000}},
        {0, 0, {kOn, 0}},        // a level of 0 beats always
    };
    ModuleLibrary lib("proc_onbeat");
    lib.descriptor();
    for (const Case &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", band " + std::to_string(c.band));
        ModuleInstance m(lib);
        std::string inConn = Connections(2, {1});
        if (c.level >= 0) {
            inConn = Connections(2, {1, 2});
            const auto sent = Push(m, 2, Block(static_cast<uint16_t>(c.level)), inConn, "1|1|");
            EXPECT_TRUE(SentOutputs(sent).empty()) << "the level input sends nothing";
        }
        EXPECT_EQ(BeatOutputs(m, c.band, inConn), c.out);
    }
}

TEST(PulseControlBeat, UnwiringTheLevelInputFallsBackToTheDefault)
{
    ModuleLibrary lib("proc_onbeat");
    ModuleInstance m(lib);
    Push(m, 2, Block(4000), Connections(2, {1, 2}));
    EXPECT_EQ(BeatOutputs(m, 3000, Connections(2, {1, 2})), (std::vector<int>{0, 3000}));
    EXPECT_EQ(BeatOutputs(m, 3000, Connections(2, {1})), (std::vector<int>{kOn, 3000}));
    EXPECT_EQ(m.save(), "2802");
}

TEST(PulseControlBeat, SettingsTextFallsBackToTheDefaultLevel)
{
    struct Case {
        const char *text, *saved;
    } cases[] = {
        {"3000", "3000"}, {"0", "0"}, {"100,x", "100"}, {"", "2802"}, {"abc", "2802"}, {"1.5", "2802"},
        {",100", "2802"},
    };
    ModuleLibrary lib("proc_onbeat");
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        EXPECT_EQ(m.save(), "2802") << "after create";
        m.open("1234");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << "\"" << c.text << "\"";
        EXPECT_TRUE(gxtest::ReportedErrors().empty()) << "a bad level is no error, just the default";
    }
    // The opened level is the one compared.
    ModuleInstance m(lib);
    m.open("500");
    EXPECT_EQ(BeatOutputs(m, 600, Connections(2, {1, 2})), (std::vector<int>{kOn, 600}));
}

TEST(PulseControlComparator, ValueAgainstTheWindow)
{
    struct Case {
        std::vector<int> wired;
        int minimum, maximum, actual; // sent to the wired inputs in port order
        int expected;
    } cases[] = {
        {{3}, 0, 0, 0, kOn},          // only the actual value: the window is 0 to 5119
        {{3}, 0, 0, 5119, kOn},
        {{1, 2, 3}, 100, 200, 150, kOn},
        {{1, 2, 3}, 100, 200, 100, kOn}, // both ends belong to the window
        {{1, 2, 3}, 100, 200, 200, kOn},
        {{1, 2, 3}, 100, 200, 99, 0},
        {{1, 2, 3}, 100, 200, 201, 0},
        {{1, 2, 3}, 300, 200, 250, 0},   // minimum above maximum never triggers
        {{1, 2, 3}, 300, 200, 300, 0},
        {{1, 3}, 100, 0, 5119, kOn},     // maximum unwired: 5119
        {{2, 3}, 0, 100, 0, kOn},        // minimum unwired: 0
        {{1}, 0, 0, 0, kOn},             // only the minimum: it decides, actual is 0
        {{1}, 1, 0, 0, 0},
        {{1, 2}, 0, 10, 0, kOn},         // actual unwired: 0; input 2 decides
        {{1, 2}, 5, 10, 0, 0},
    };
    ModuleLibrary lib("proc_versus");
    lib.descriptor();
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        std::string inConn;
        for (int k = 1; k <= 3; ++k) {
            bool w = false;
            for (int p : c.wired)
                w = w || p == k;
            inConn += w ? "1|" : "|";
        }
        SCOPED_TRACE("\"" + inConn + "\" " + std::to_string(c.minimum) + ".." + std::to_string(c.maximum) +
                     " actual " + std::to_string(c.actual));
        const int values[] = {c.minimum, c.maximum, c.actual};
        std::vector<int> results;
        for (int input : c.wired) {
            TValueBlock b = Block(static_cast<uint16_t>(values[input - 1]));
            results.push_back(m.action(input, 1, b, inConn) ? PlainValue(b) : -1);
        }
        // Only the highest-numbered wired input sends, once per pass.
        std::vector<int> expected(c.wired.size(), -1);
        expected.back() = c.expected;
        EXPECT_EQ(results, expected);
    }
}

TEST(PulseControlComparator, StoredValuesLastUntilTheirInputIsUnwired)
{
    ModuleLibrary lib("proc_versus");
    ModuleInstance m(lib);
    const std::string all = Connections(3, {1, 2, 3});
    auto send = [&](int input, uint16_t v, const std::string &conn) {
        TValueBlock b = Block(v);
        return m.action(input, 1, b, conn) ? PlainValue(b) : -1;
    };
    send(1, 1000, all);
    send(2, 2000, all);
    EXPECT_EQ(send(3, 500, all), 0);
    EXPECT_EQ(send(3, 1500, all), kOn) << "the window stays while only the actual value arrives";
    EXPECT_EQ(send(3, 500, Connections(3, {2, 3})), kOn) << "the minimum's wire is gone: 0 again";
    EXPECT_EQ(send(3, 500, all), kOn) << "rewired but silent: still 0";
    // Values are rounded means: 512 ones in 1024 are 0, 513 are 1.
    send(1, 1, all);
    for (int ones : {512, 513}) {
        TValueBlock spectrum = Block(0);
        for (int i = 0; i < ones; ++i)
            spectrum.Values[i] = 1;
        EXPECT_TRUE(m.action(3, 1, spectrum, all));
        EXPECT_EQ(PlainValue(spectrum), ones == 513 ? kOn : 0) << ones << " ones";
    }
}
