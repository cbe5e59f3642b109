// Conversion, Chart, Blackout, ChangeDetect and Zoom driven through their exports
// the way the host's pass drives them.
#include <gtest/gtest.h>

#include <algorithm>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;
using gxtest::Push;
using gxtest::SameBlock;
using gxtest::Sent;
using gxtest::SentOutputs;
using gxtest::Spectrum;

namespace {

constexpr int kNothing = -1; // the module answered false
// The level used for a status input that is on; the tests send 0 for off.
constexpr uint16_t kOn = GX_VALUE_MAX;

// Each name ends in "|", the last one too: Numbered("Value ", 1, 2) gives "Value 1|Value 2|". A
// first above last gives an empty string.
std::string Numbered(const std::string &prefix, int first, int last)
{
    std::string list;
    for (int k = first; k <= last; ++k)
        list += prefix + std::to_string(k) + "|";
    return list;
}

// What left output `output` for one call: kNothing, or the plain value sent
// (-2 when the block is not plain).
int Send(ModuleInstance &m, int input, int output, const TValueBlock &b, const std::string &inConn = "1|")
{
    // action works on the block in place, so it gets a copy and the caller's block can be used
    // again.
    TValueBlock copy = b;
    if (!m.action(input, output, copy, inConn, ""))
        return kNothing;
    const int v = PlainValue(copy);
    // A negative result from PlainValue becomes -2, which keeps "sent, but not plain" apart from
    // kNothing, the -1 for "not sent".
    return v < 0 ? -2 : v;
}

// A block whose mean is `mean` but whose positions differ (mean +/- 1 alternately).
TValueBlock Uneven(uint16_t mean)
{
    TValueBlock b;
    // Even positions get mean - 1 and odd ones mean + 1, so over an even block size the two cancel
    // and the mean is exact. The mean must be at least 1: with 0 the even positions would wrap to
    // 65535.
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = static_cast<uint16_t>(mean + (i % 2 ? 1 : -1));
    return b;
}

// GoogleTest builds a new fixture for each test, so the libraries are set up anew each time. The
// module instances are locals of the test bodies and therefore end before the libraries they come
// from.
class ValueProcessing : public ::testing::Test {
protected:
    // The reported errors are kept outside the fixture, so they are cleared on both sides of a
    // test; otherwise an error left by one test would count in the next.
    void SetUp() override { gxtest::ClearReportedErrors(); }
    void TearDown() override { gxtest::ClearReportedErrors(); }

    ModuleLibrary conversion_{"proc_remap"};
    ModuleLibrary chart_{"proc_graph"};
    ModuleLibrary blackout_{"proc_darken"};
    ModuleLibrary change_{"proc_onchange"};
    ModuleLibrary zoom_{"proc_scale"};
};

} // namespace

TEST_F(ValueProcessing, RecordsDescribeTheModules)
{
    // The table refers to the fixture's libraries instead of holding its own, so the descriptor
    // and the instance in the loop below come from the same object.
    struct Case {
        ModuleLibrary &lib;
        const char *descriptor, *name;
        bool hasSettings;
        int inputs, outputs;
        std::string inputNames, outputNames;
    } cases[] = {
        {conversion_, "PConversion|Value Processing", "Conversion", true, 1, 1, "Value", "Converted value"},
        {chart_, "PChart|Value Processing", "Chart", true, 1, 1, "Value", "Chart spectrum"},
        {blackout_, "PBlackout|Value Processing", "Blackout", false, 12, 8,
         "Blackout status|Flash status|" + Numbered("Value ", 1, 8) + "Minimum level|Maximum level|",
         Numbered("Value ", 1, 8)},
        {change_, "PChangeDetect|Value Processing", "ChangeDetect", false, 8, 1, Numbered("Status ", 1, 8),
         "Status changed pulse"},
        {zoom_, "PZoom|Value Processing", "Zoom", false, 5, 2,
         "Zoom factor|Value 1|Value 2|Zoomed center X|Zoomed center Y", Numbered("Zoomed value ", 1, 2)},
    };
    int panel = 0;
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lib.descriptor(), c.descriptor);
        ModuleInstance m(c.lib, &panel);
        const TModuleRecord *r = m.record;
        // The address of a local int serves as the window handle; the check is that the record
        // carries it unchanged.
        EXPECT_EQ(r->HostWindow, &panel);
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings != 0, c.hasSettings);
        for (int32_t layout : {r->Width, r->MinHeight, r->InputsTop, r->TitleTop, r->OutputsTop})
            EXPECT_EQ(layout, -1);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, c.outputs);
        EXPECT_EQ(std::string(r->InputNames), c.inputNames);
        EXPECT_EQ(std::string(r->OutputNames), c.outputNames);
        EXPECT_NE(r->Data, nullptr);
        EXPECT_EQ(r->Services, nullptr);
        EXPECT_EQ(c.lib.openscene, nullptr);
        EXPECT_EQ(c.lib.keyboard, nullptr);
        // A module without settings still has to take these calls: the text given to open leaves
        // no trace in save, and show gets a null window.
        if (!c.hasSettings) {
            m.open("1,2|x");
            EXPECT_EQ(m.save(), "");
            c.lib.show(m.record, nullptr);
            c.lib.hide(m.record);
        }
    }
}

// ---- Conversion ----

TEST_F(ValueProcessing, ConversionMapsTheDisplayLevelThroughTheFirstMatchingEntry)
{
    // The input is divided by 10 and truncated before the lookup, and the number found is
    // multiplied by 10. Without settings the table is 1=1 and 2=2, so 19 becomes 1 and leaves as
    // 10, while 30 becomes 3, finds nothing and leaves as the default 0. With 5=100, an input of
    // 50 gives 5, then 100, then 1000. The default is sent as it stands, without the factor 10.
    struct Case {
        const char *settings; // nullptr: the table after create
        uint16_t input;
        int output;
    } cases[] = {
        {nullptr, 0, 0},      {nullptr, 9, 0},         {nullptr, 10, 10},    {nullptr, 19, 10},
        {nullptr, 20, 20},    {nullptr, 29, 20},       {nullptr, 30, 0},     {nullptr, 5119, 0},
        {"0,5=100_5=200_", 50, 1000}, // the first entry wins
        {"0,5=100_5=200_", 60, 0},
        {"777,1=1_", 30, 777},        // the default value is in the value scale
        {"0,7=511_", 75, 5110},
        {"0,7=600_", 70, 5119},       // beyond full scale: held at 5119
        {"0,0=3_", 0, 30},
        {"9,511=0_", 5119, 0},
        {"12,", 10, 12},              // an empty table: always the default
    };
    for (const Case &c : cases) {
        // A new instance for each case, so that a null settings pointer really meets the table
        // made by create and not that of the case before.
        ModuleInstance m(conversion_);
        if (c.settings)
            m.open(c.settings);
        EXPECT_EQ(Send(m, 1, 1, Block(c.input)), c.output)
            << (c.settings ? c.settings : "defaults") << ", input " << c.input;
    }
    // A spectrum is read by its mean and leaves as a plain level.
    ModuleInstance m(conversion_);
    m.open("0,5=100_");
    // The positions alternate between 54 and 56 with mean 55; 55 / 10 is 5, which maps to 100 and
    // leaves as 1000 in every position.
    EXPECT_EQ(Send(m, 1, 1, Uneven(55)), 1000);
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(ValueProcessing, ConversionSettingsTextRoundTripsAndBadItemsKeepTheTable)
{
    // The default value and the table are taken over separately. With "5,1=1_x=2_" the 5 is kept,
    // but the bad second item rejects the whole new table, the good 1=1 included, and 9=9 stays.
    // An item is split at its first "=", so "3=4=5" reports "4=5", and a missing side is reported
    // as empty text.
    struct Case {
        const char *text;
        const char *saved; // after opening text on an instance holding "3,9=9_"
        const char *reported; // the text in the conversion error, or nullptr
    } cases[] = {
        {"0,1=1_2=2_", "0,1=1_2=2_", nullptr},
        {"25,5=100_5=200_", "25,5=100_5=200_", nullptr},
        {"7", "7,", nullptr},                 // no table field: an empty table
        {"7,", "7,", nullptr},
        {"", "0,", nullptr},
        {"abc,3=4_", "0,3=4_", nullptr},      // a default that is not a number is 0
        {" 4 ,3=4", "4,3=4_", nullptr},       // the last item needs no "_"
        {"0,1=1__2=2_", "0,1=1_2=2_", nullptr}, // empty items are skipped
        {"0,1=1_2=2_,more", "0,1=1_2=2_", nullptr},
        {"-5,70000=-3_", "0,65535=0_", nullptr}, // held to the fields' ranges
        {"9999,1=1_", "5119,1=1_", nullptr},
        {"5,1=1_x=2_", "5,9=9_", "x"},
        {"5,3_", "5,9=9_", ""},
        {"5,3=4=5_", "5,9=9_", "4=5"},
        {"5,=4_", "5,9=9_", ""},
        {"5,1.5=2_", "5,9=9_", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        ModuleInstance m(conversion_);
        EXPECT_EQ(m.save(), "0,1=1_2=2_");
        // 9=9 differs from the table made by create, so a table that was kept can be told from one
        // that was reset.
        m.open("3,9=9_");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved);
        if (c.reported) {
            // Stops here unless there is exactly one error, since the next check reads element 0.
            ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
            EXPECT_EQ(gxtest::ReportedErrors()[0],
                      std::string("EConvertError: '") + c.reported + "' is not a valid integer value");
        } else {
            EXPECT_TRUE(gxtest::ReportedErrors().empty());
        }
    }
    // A long table survives the trip.
    std::string text = "100,";
    // 512 entries, one for each level from 0 to 511, mapped in reverse. The check on Block(40)
    // below looks up 4, finds 507 and expects 5070.
    for (int k = 0; k < 512; ++k)
        text += std::to_string(k) + "=" + std::to_string(511 - k) + "_";
    ModuleInstance m(conversion_);
    m.open(text);
    EXPECT_EQ(m.save(), text);
    EXPECT_EQ(Send(m, 1, 1, Block(40)), 5070);
}

// ---- Chart ----

class ChartModule : public ValueProcessing {
protected:
    // The base SetUp has to be called by hand, because this override replaces it and the errors
    // would otherwise not be cleared.
    void SetUp() override
    {
        ValueProcessing::SetUp();
        // The clock is set for each test, so no time carries over from another one, and the move
        // times expected in DelayHoldsTheChartBetweenMoves count from this 50000.
        gxtest::SetClockMs(50000);
        chart_.descriptor(); // init binds the library's clock to the test clock
    }
    // Runs one pass through input 1 and output 1 and returns the block the module wrote over its
    // copy. It also checks that Chart sends in that pass, which holds for passes in which the
    // chart stands still too.
    TValueBlock PassWith(ModuleInstance &m, const TValueBlock &in)
    {
        TValueBlock b = in;
        EXPECT_TRUE(m.action(1, 1, b, "1|", "1|"));
        return b;
    }
};

TEST_F(ChartModule, DelayZeroMovesOnePositionPerPass)
{
    ModuleInstance m(chart_);
    TValueBlock sent{};
    for (uint16_t v : {100, 200, 300})
        sent = PassWith(m, Block(v)); // the clock stands still: delay 0 moves anyway
    // The chart starts at 0 everywhere and new levels enter at the last position, so after three
    // passes the oldest level, 100, has been pushed back to index 1021.
    TValueBlock expected = Block(0);
    expected.Values[1021] = 100;
    expected.Values[1022] = 200;
    expected.Values[1023] = 300;
    EXPECT_TRUE(SameBlock(sent, expected));
    // A spectrum enters as its mean; the oldest level drops off position 1.
    sent = PassWith(m, Uneven(4000));
    EXPECT_EQ(sent.Values[1023], 4000);
    EXPECT_EQ(sent.Values[1020], 100);
    // The 100 is at index 1020 here, so 1020 more passes bring it exactly to index 0. One pass
    // later it is gone and the 200 that followed it stands there.
    for (int i = 0; i < 1020; ++i)
        sent = PassWith(m, Block(7));
    EXPECT_EQ(sent.Values[0], 100);
    sent = PassWith(m, Block(7));
    EXPECT_EQ(sent.Values[0], 200);
}

TEST_F(ChartModule, DelayHoldsTheChartBetweenMoves)
{
    ModuleInstance m(chart_);
    m.open("500");
    // A pass every 100 ms with a new level each time; the chart moves when more
    // than 500 ms have passed since the last move.
    std::vector<uint64_t> moves;
    TValueBlock last = PassWith(m, Block(1)); // long after the start: moves at once
    moves.push_back(gxtest::ClockNowMs());
    // At 50500 exactly 500 ms have passed, which is not yet more than the delay, so the first move
    // comes at 50600 with level 7 and the next at 51200 with level 13. The loop ends at 51500,
    // before another move is due.
    for (uint16_t v = 2; v <= 16; ++v) {
        gxtest::AdvanceClockMs(100);
        const TValueBlock sent = PassWith(m, Block(v));
        // While the chart is held the module sends the same block again, so a difference from the
        // last block marks a move.
        if (!SameBlock(sent, last)) {
            moves.push_back(gxtest::ClockNowMs());
            EXPECT_EQ(sent.Values[1023], v) << "the level of the moving pass enters";
            // Levels from the held passes are lost, not queued: after the move at 50600 level 7
            // stands next to level 1, and 2 to 6 never appear.
            EXPECT_EQ(sent.Values[1022], last.Values[1023]);
        }
        last = sent;
    }
    EXPECT_EQ(moves, (std::vector<uint64_t>{50000, 50600, 51200}));
    // A shorter delay takes effect at once.
    m.open("100");
    // The clock is now at 51601, 401 ms after the last move. That is more than 100 but less than
    // the old 500, so a move here proves that the new delay counts.
    gxtest::AdvanceClockMs(101);
    EXPECT_FALSE(SameBlock(PassWith(m, Block(99)), last));
}

TEST_F(ChartModule, SettingsTextIsTheDelay)
{
    // The text up to the first comma is the delay, with blanks around it ignored and the number
    // held to 0..10000. An empty field keeps the current delay without an error; a field that is
    // not a whole number keeps it and reports one error.
    struct Case {
        const char *text;
        const char *saved; // after opening text on an instance whose delay is 250
        bool reported;
    } cases[] = {
        {"500", "500", false},   {"0", "0", false},    {"10000", "10000", false}, {"30,x", "30", false},
        {" 40 ", "40", false},   {"", "250", false},   {",70", "250", false},     {"-5", "0", false},
        {"20000", "10000", false}, {"abc", "250", true}, {"12ms", "250", true},   {"1.5,3", "250", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        ModuleInstance m(chart_);
        EXPECT_EQ(m.save(), "0");
        // 250 is neither the delay after create nor a limit, so "kept" cannot be mistaken for
        // "reset" or "clamped".
        m.open("250");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_EQ(gxtest::ReportedErrors().size(), c.reported ? 1u : 0u);
    }
}

// ---- Blackout ----

TEST_F(ValueProcessing, BlackoutRoutesEachValueToItsOwnOutput)
{
    ModuleInstance m(blackout_);
    // Value k arrives on input k + 2, because inputs 1 and 2 are the two status inputs; inputs 3
    // to 10 therefore belong to outputs 1 to 8.
    const std::string allValues = Connections(12, {3, 4, 5, 6, 7, 8, 9, 10});
    for (int k = 1; k <= 8; ++k) {
        const TValueBlock spectrum = Spectrum(static_cast<uint16_t>(k * 17));
        const Sent sent = Push(m, k + 2, spectrum, allValues);
        // Has to pass before the next line reads the block of output k, which is there only if
        // that output was sent.
        ASSERT_EQ(SentOutputs(sent), std::vector<int>{k}) << "value " << k;
        EXPECT_TRUE(SameBlock(*sent[static_cast<size_t>(k)], spectrum)) << "within limits: unchanged";
    }
    // The control inputs send nothing.
    const std::string all = Connections(12, {1, 2, 3, 11, 12});
    for (int control : {1, 2, 11, 12})
        EXPECT_TRUE(SentOutputs(Push(m, control, Block(kOn), all)).empty()) << "input " << control;
}

TEST_F(ValueProcessing, BlackoutFlashWinsAndLimitsHoldEveryValue)
{
    struct Step {
        int input;
        uint16_t level;
    };
    // The expected numbers follow one order: blackout makes the value 0, flash makes it 5119 and
    // beats blackout, then the maximum is applied, and the minimum last. Flash with maximum 3000
    // gives 5119 and then 3000; minimum 3000 with maximum 2000 takes 4000 down to 2000 and back up
    // to 3000.
    struct Case {
        const char *what;
        std::vector<int> wired;
        std::vector<Step> controls;
        TValueBlock value;
        int expected; // on output 1, from "Value 1"; -2 = the block unchanged
    } cases[] = {
        {"nothing but the value wired", {3}, {}, Spectrum(3), -2},
        {"blackout on", {1, 3}, {{1, kOn}}, Block(4000), 0},
        {"blackout on, minimum 400", {1, 3, 11}, {{1, kOn}, {11, 400}}, Block(4000), 400},
        {"flash on", {2, 3}, {{2, kOn}}, Block(100), 5119},
        {"flash and blackout on", {1, 2, 3, 12}, {{1, kOn}, {2, kOn}, {12, 3000}}, Block(100), 3000},
        {"maximum 2000", {3, 12}, {{12, 2000}}, Uneven(3000), 2000},
        {"maximum 2000, level below", {3, 12}, {{12, 2000}}, Uneven(1500), -2},
        {"minimum 1000", {3, 11}, {{11, 1000}}, Uneven(500), 1000},
        {"minimum above maximum: minimum last", {3, 11, 12}, {{11, 3000}, {12, 2000}}, Block(4000), 3000},
        {"blackout off", {1, 3}, {{1, 0}}, Uneven(700), -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModuleInstance m(blackout_);
        std::string wired;
        // Builds one field for each of the twelve inputs, "1|" if wired and "|" if not; {1, 3}
        // gives "1||1|" and nine more bars.
        for (int k = 1; k <= 12; ++k)
            wired += std::find(c.wired.begin(), c.wired.end(), k) != c.wired.end() ? "1|" : "|";
        // The controls go first, because the value is worked out from the stored control levels
        // when its own block arrives. They send nothing themselves.
        for (const Step &s : c.controls)
            EXPECT_TRUE(SentOutputs(Push(m, s.input, Block(s.level), wired)).empty());
        const Sent sent = Push(m, 3, c.value, wired);
        ASSERT_EQ(SentOutputs(sent), std::vector<int>{1});
        if (c.expected == -2)
            EXPECT_TRUE(SameBlock(*sent[1], c.value));
        else
            EXPECT_EQ(PlainValue(*sent[1]), c.expected);
    }
}

TEST_F(ValueProcessing, BlackoutControlsFallBackWhenUnwired)
{
    ModuleInstance m(blackout_);
    const std::string all = Connections(12, {1, 2, 3, 11, 12});
    Push(m, 1, Block(kOn), all);
    Push(m, 2, Block(kOn), all);
    Push(m, 11, Block(1000), all);
    Push(m, 12, Block(2000), all);
    // The levels pushed above stay stored while the wiring shrinks line by line. Flash gives 5119,
    // held to 2000; without it blackout gives 0, raised to 1000; without blackout the 100 itself
    // is raised to 1000; without the minimum it passes as 100. The last call sends 4000 through
    // although 2000 was once the maximum.
    EXPECT_EQ(Send(m, 3, 1, Block(100), all), 2000);
    EXPECT_EQ(Send(m, 3, 1, Block(100), Connections(12, {1, 3, 11, 12})), 1000) << "flash unwired";
    EXPECT_EQ(Send(m, 3, 1, Block(100), Connections(12, {3, 11, 12})), 1000) << "blackout unwired";
    EXPECT_EQ(Send(m, 3, 1, Block(100), Connections(12, {3, 12})), 100) << "minimum unwired: 0";
    EXPECT_EQ(Send(m, 3, 1, Block(4000), Connections(12, {3})), 4000) << "maximum unwired: 5119";
}

// ---- ChangeDetect ----

TEST_F(ValueProcessing, ChangeDetectPulsesForOnePassAfterAnyChange)
{
    // Inputs 1 and 3 wired; in every pass input 1's block arrives first.
    const std::string conn = Connections(8, {1, 3});
    // The state before the first pass counts as off, so two blocks of 0 give no pulse. In pass 4
    // it is input 1 that changes, yet the pulse leaves with input 3's block. In pass 9 both inputs
    // change in opposite directions and still give a single pulse.
    struct PassCase {
        bool in1, in3;
        int expected;
    } passes[] = {
        {false, false, 0}, {false, true, kOn}, {false, true, 0},  {true, true, kOn}, {true, true, 0},
        {false, false, kOn}, {false, false, 0}, {true, false, kOn}, {false, true, kOn}, {false, true, 0},
    };
    ModuleInstance m(change_);
    int pass = 0;
    for (const PassCase &p : passes) {
        SCOPED_TRACE("pass " + std::to_string(++pass));
        EXPECT_EQ(Send(m, 1, 1, Block(p.in1 ? kOn : 0), conn), kNothing) << "only the last wired input sends";
        EXPECT_EQ(Send(m, 3, 1, Block(p.in3 ? kOn : 0), conn), p.expected);
    }
}

TEST_F(ValueProcessing, ChangeDetectWithOneOrNoWiredInput)
{
    for (const std::string &conn : {Connections(8, {5}), std::string()}) {
        SCOPED_TRACE("connections \"" + conn + "\"");
        // With no connection text at all, input 1 is the one that sends.
        const int input = conn.empty() ? 1 : 5;
        ModuleInstance m(change_);
        std::string seen;
        // Writes 1 for each pass that pulses. The levels off, on, on, off, off, on change in
        // passes 2, 4 and 6, which gives "010101".
        for (bool on : {false, true, true, false, false, true})
            seen += Send(m, input, 1, Block(on ? kOn : 0), conn) == kOn ? '1' : '0';
        EXPECT_EQ(seen, "010101");
    }
}

// ---- Zoom ----

TEST_F(ValueProcessing, ZoomScalesAboutTheMiddleAndMovesItToTheCentre)
{
    // The result is zoom / 5120 * (in - 2559) + centre - 1, truncated toward zero and then held to
    // 0..5119. For zoom 2560 and input 2562 that is 0.5 * 3 + 2558 = 2559.5, so 2559.
    struct Case {
        int zoom;    // -1: the factor input unwired (5119)
        int centre;  // -1: the centre input unwired (2559)
        uint16_t in;
        int out;
    } cases[] = {
        {-1, -1, 2560, 2558},   // 5119 / 5120 * 1 + 2559 - 1, truncated
        {-1, -1, 0, 0},         // -0.5 truncates to 0
        {-1, -1, 5119, 5117},
        {2560, -1, 0, 1278},    // half scale: 0.5 * -2559 + 2558
        {2560, -1, 5119, 3838},
        {2560, -1, 2562, 2559},
        {1024, 1, 2564, 1},     // 0.2 * 5 exactly: no rounding slips below 1
        {0, -1, 4000, 2558},    // factor 0: every level becomes the centre - 1
        {0, 1000, 17, 999},
        {0, 0, 3000, 0},        // below the range: held at 0
        {-1, 5119, 5119, 5119}, // above the range: held at 5119
        {-1, 100, 2560, 99},
    };
    for (const Case &c : cases) {
        // Each case runs on both channels: value 1 uses inputs 2 and 4 with output 1, value 2 uses
        // inputs 3 and 5 with output 2.
        for (int value : {1, 2}) {
            SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", centre " + std::to_string(c.centre) +
                         ", in " + std::to_string(c.in) + ", value " + std::to_string(value));
            ModuleInstance m(zoom_);
            const int centreInput = value == 1 ? 4 : 5;
            std::string conn;
            // Wires the value under test, and the factor and this channel's centre if the case
            // gives them. A -1 leaves the field empty, so the module has to fall back to its own
            // default.
            for (int k = 1; k <= 5; ++k)
                conn += (k == 1 && c.zoom >= 0) || k == value + 1 || (k == centreInput && c.centre >= 0) ? "1|" : "|";
            if (c.zoom >= 0) {
                EXPECT_TRUE(SentOutputs(Push(m, 1, Block(static_cast<uint16_t>(c.zoom)), conn)).empty());
            }
            if (c.centre >= 0) {
                EXPECT_TRUE(SentOutputs(Push(m, centreInput, Block(static_cast<uint16_t>(c.centre)), conn)).empty());
            }
            const Sent sent = Push(m, value + 1, Block(c.in), conn);
            ASSERT_EQ(SentOutputs(sent), std::vector<int>{value});
            EXPECT_EQ(PlainValue(*sent[static_cast<size_t>(value)]), c.out);
        }
    }
}

TEST_F(ValueProcessing, ZoomWorksPositionByPositionWithEachChannelsOwnCentre)
{
    ModuleInstance m(zoom_);
    const std::string conn = Connections(5, {1, 2, 3, 4, 5});
    Push(m, 1, Block(0), conn);    // factor 0: the centre alone decides
    Push(m, 4, Block(1001), conn); // centre X
    Push(m, 5, Block(3001), conn); // centre Y
    // Both channels get the same spectrum and the same factor, so the different results, 1001 - 1
    // and 3001 - 1, can come only from their own centres.
    EXPECT_EQ(PlainValue(*Push(m, 2, Spectrum(9), conn)[1]), 1000);
    EXPECT_EQ(PlainValue(*Push(m, 3, Spectrum(9), conn)[2]), 3000);

    Push(m, 1, Block(2560), conn); // half scale
    // At half scale with centre X at 1001, a position gives 0.5 * (in - 2559) + 1000: 2561 gives
    // 1001, 2563 gives 1002, 4559 gives 2000, and the untouched 2559 gives 1000.
    TValueBlock in = Block(2559);
    in.Values[0] = 2561;
    in.Values[1] = 2563;
    in.Values[1023] = 4559;
    // Copies the block, because the result of Push is a temporary that ends with this statement.
    const TValueBlock out = *Push(m, 2, in, conn)[1];
    EXPECT_EQ(out.Values[0], 1001);
    EXPECT_EQ(out.Values[1], 1002);
    EXPECT_EQ(out.Values[2], 1000);
    EXPECT_EQ(out.Values[1023], 2000);
    // Unwired again: factor 5119 and centre X 2559.
    EXPECT_EQ(PlainValue(*Push(m, 2, Block(2560), Connections(5, {2}))[1]), 2558);
}
