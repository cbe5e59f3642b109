// The processing pass: order, depth-first travel, false answers, copies per
// output, connection lists, and wires that would close a loop.
#include "host_fixture.h"

#include "desktop/TConnector.h"
#include "gx_common.h"
#include "desktop/TDesktopSelection.h"
#include "desktop/TDesktopWiring.h"

using Summary = std::vector<std::string>;

// Checks how a desktop pass calls its modules and what wires do to that, using test modules whose
// calls are recorded as probes. A test adds modules, wires them through the desktop's wiring, runs
// a pass and compares the record, whose entries read label:input:output. A source shows input 0
// and a sink output 0, so "src:0:2" followed by "sink:1:0" is one block travelling along a wire.
// The record keeps growing until it is cleared, so a test that looks at a later pass alone has to
// clear it first. The later tests cover loop refusal, port displays and panel layout.
class PassTest : public HostTest {};

// Only output 2 is wired, so the sink's call falls between the source's outputs 2 and 3: a block
// is followed to its end before the next output is computed.
TEST_F(PassTest, SourceOutputsRunInOrderAndOnlyWiredBlocksTravelDepthFirst)
{
    TModule *src = Add("test_src3.dll", "src,TTT,700");
    TModule *sink = Add("test_sink.dll", "sink");
    ASSERT_TRUE(desktop->Wiring().ConnectLoaded(src, 2, sink, 1));
    desktop->Pass();
    EXPECT_EQ(CallSummary(), (Summary{"src:0:1", "src:0:2", "sink:1:0", "src:0:3"}));
    // The output module gets output 0, an empty output list and the block as sent.
    const ProbeCall &c = ProbeCalls()[2];
    EXPECT_EQ(c.outConn, "");
    EXPECT_EQ(c.inConn, "1|");
    EXPECT_EQ(c.value, 700u);
    // Every port has a field closed by a bar, holding 1 when wired: three outputs with only the
    // second wired give "|1||".
    EXPECT_EQ(ProbeCalls()[0].outConn, "|1||");
}

// The letters in the settings are the answers per output. With FTF all three outputs are still
// called, but only b, behind output 2, receives a block.
TEST_F(PassTest, FalseAnswerKeepsTheBlockFromItsWire)
{
    TModule *src = Add("test_src3.dll", "src,FTF,100");
    TModule *a = Add("test_sink.dll", "a");
    TModule *b = Add("test_sink.dll", "b");
    TModule *c = Add("test_sink.dll", "c");
    desktop->Wiring().ConnectLoaded(src, 1, a, 1);
    desktop->Wiring().ConnectLoaded(src, 2, b, 1);
    desktop->Wiring().ConnectLoaded(src, 3, c, 1);
    desktop->Pass();
    EXPECT_EQ(CallSummary(), (Summary{"src:0:1", "src:0:2", "b:1:0", "src:0:3"}));
}

TEST_F(PassTest, EveryOutputComputesOnItsOwnCopyOfTheArrivingBlock)
{
    TModule *src = Add("test_src1.dll", "src,T,500");
    TModule *fork = Add("test_1x2.dll", "fork,TT,900"); // overwrites what it sends
    TModule *a = Add("test_sink.dll", "a");
    TModule *b = Add("test_sink.dll", "b");
    desktop->Wiring().ConnectLoaded(src, 1, fork, 1);
    desktop->Wiring().ConnectLoaded(fork, 1, a, 1);
    desktop->Wiring().ConnectLoaded(fork, 2, b, 1);
    desktop->Pass();
    // Asserted rather than expected, because the checks below index into the five recorded calls.
    ASSERT_EQ(CallSummary(), (Summary{"src:0:1", "fork:1:1", "a:1:0", "fork:1:2", "b:1:0"}));
    // The probe holds the value as it arrived, so fork shows 500 although it sends 900 on.
    EXPECT_EQ(ProbeCalls()[1].value, 500u);
    EXPECT_EQ(ProbeCalls()[3].value, 500u) << "output 2 must not see what output 1 wrote";
    EXPECT_EQ(ProbeCalls()[2].value, 900u);
    EXPECT_EQ(ProbeCalls()[4].value, 900u);
}

// The order comes from the sources: s1 was added first, so its block reaches input 3 before the
// block from s2 reaches input 1.
TEST_F(PassTest, ModuleWithTwoWiredInputsRunsOncePerArrivingBlockInDesktopOrder)
{
    TModule *s1 = Add("test_src1.dll", "s1,T,10");
    TModule *s2 = Add("test_src1.dll", "s2,T,20");
    TModule *three = Add("test_3x1.dll", "three");
    desktop->Wiring().ConnectLoaded(s1, 1, three, 3);
    desktop->Wiring().ConnectLoaded(s2, 1, three, 1);
    desktop->Pass();
    EXPECT_EQ(CallSummary(), (Summary{"s1:0:1", "three:3:1", "s2:0:1", "three:1:1"}));
    // Both wires exist before the pass, so the first call already lists inputs 1 and 3 as wired.
    EXPECT_EQ(ProbeCalls()[1].inConn, "1||1|");
    // A module with inputs is never a source; unwired it is never called.
    desktop->DeleteModule(s1);
    desktop->DeleteModule(s2);
    ClearProbeCalls();
    desktop->Pass();
    EXPECT_TRUE(ProbeCalls().empty());
}

TEST_F(PassTest, ConnectionListsFollowEveryWireChange)
{
    TModule *src = Add("test_src3.dll", "src");
    TModule *three = Add("test_3x1.dll", "three");
    // The list is empty before the first wire, yet keeps its three bars once the last wire has
    // gone.
    EXPECT_EQ(three->InputConnections(), "");
    desktop->Wiring().ConnectLoaded(src, 1, three, 2);
    EXPECT_EQ(three->InputConnections(), "|1||");
    EXPECT_EQ(src->OutputConnections(), "1|||");
    // A new wire into an occupied input replaces the old one.
    desktop->Wiring().ConnectLoaded(src, 3, three, 2);
    EXPECT_EQ(src->OutputConnections(), "||1|");
    EXPECT_EQ(three->Input(2)->Source(), src->Output(3));
    three->Input(2)->Disconnect();
    EXPECT_EQ(three->InputConnections(), "|||");
    EXPECT_EQ(src->OutputConnections(), "|||");
}

TEST_F(PassTest, LoadedWireThatClosesALoopIsRefused)
{
    TModule *a = Add("test_1x1.dll", "a");
    TModule *b = Add("test_1x1.dll", "b");
    TModule *c = Add("test_1x1.dll", "c");
    EXPECT_TRUE(desktop->Wiring().ConnectLoaded(a, 1, b, 1));
    EXPECT_TRUE(desktop->Wiring().ConnectLoaded(b, 1, c, 1));
    // With a to b to c in place, c to a would close the ring.
    EXPECT_FALSE(desktop->Wiring().ConnectLoaded(c, 1, a, 1));
    EXPECT_FALSE(c->Output(1)->Connected());
    EXPECT_FALSE(desktop->Wiring().ConnectLoaded(b, 1, b, 1)) << "a wire to itself";
    EXPECT_EQ(b->Output(1)->Target(), c) << "a refused wire leaves the old one";
    EXPECT_TRUE(desktop->Wiring().WouldCloseCycle(a, a));
}

// Unlike a loaded wire, which is refused, a wire made by hand wins and an older one gives way,
// leaving c to a to b.
TEST_F(PassTest, InteractiveWireBreaksTheLoopDownstream)
{
    TModule *a = Add("test_1x1.dll", "a");
    TModule *b = Add("test_1x1.dll", "b");
    TModule *c = Add("test_1x1.dll", "c");
    desktop->Wiring().ConnectLoaded(a, 1, b, 1);
    desktop->Wiring().ConnectLoaded(b, 1, c, 1);
    desktop->Wiring().MakeWire(c->Output(1), a->Input(1));
    EXPECT_FALSE(b->Output(1)->Connected()) << "the wire B -> C ends at C and goes";
    EXPECT_EQ(c->Output(1)->Target(), a);
    EXPECT_EQ(a->Output(1)->Target(), b);
    // The source comes first, then the target: from a the path now ends at b and no longer gets
    // back to c.
    EXPECT_FALSE(desktop->Wiring().WouldCloseCycle(c, a));
}

TEST_F(PassTest, DataFlowDisplayShowsTheMeanOfWhatLeftOnBothEndsInTheChosenScale)
{
    settings->VisualiseDataFlow = true;
    settings->DisplayValues = 512;
    // Output 1 wired, output 2 sends unwired, output 3 holds its block back.
    // "13+4" is a ramp whose mean over all 1024 positions is 2059.
    struct Case {
        QString sent;
        uint16_t value;
        QString text;
    } cases[] = {{"5119", 5119, "512"}, {"13+4", 2059, "206"}};
    TModule *src = Add("test_src3.dll", "src,TTF");
    TModule *sink = Add("test_sink.dll", "sink");
    desktop->Wiring().ConnectLoaded(src, 1, sink, 1);
    for (const Case &c : cases) {
        // Opening the module again changes what it sends while its wires stay. The scale of 512
        // shows a tenth, rounded: 2059 gives 205.9, shown as 206.
        src->Ops().open(src->Record(), ("src,TTF," + c.sent).toUtf8().constData());
        desktop->Pass();
        EXPECT_EQ(src->Output(1)->Value(), c.value) << c.sent.toStdString();
        EXPECT_EQ(sink->Input(1)->Value(), c.value) << c.sent.toStdString();
        // Output 2 has no wire but answers true, so its value is shown all the same.
        EXPECT_EQ(src->Output(2)->Value(), c.value) << c.sent.toStdString();
        EXPECT_EQ(src->Output(1)->Text(), c.text);
        EXPECT_EQ(src->Output(3)->Text(), "") << "nothing left output 3";
    }
    EXPECT_EQ(src->Output(1)->FillColor(), src->Output(1)->ActiveColor);
    desktop->Selection().ResetAllPortDisplays();
    EXPECT_EQ(src->Output(1)->Text(), "");
    // The texts were just cleared, so an empty text after this pass proves that nothing was
    // written again.
    settings->VisualiseDataFlow = false;
    desktop->Pass();
    EXPECT_EQ(src->Output(1)->Text(), "") << "display off: ports keep their idle face";
}

TEST(PortScale, TextsOfTheFourScales)
{
    // The 512 scale rounds, so 9 gives 0.9 and shows 1, while the others cut off: 5119 / 20 is
    // 255.95 and shows 255. At 100 the step to 1 lies between 50 and 51. Scales 0 and 77 give no
    // text.
    struct Case {
        uint16_t v;
        int scale;
        const char *text;
    } cases[] = {{5119, 512, "512"}, {9, 512, "1"}, {0, 512, "0"},   {5119, 256, "255"},
                 {5119, 128, "127"}, {5119, 100, "100"}, {50, 100, "0"}, {51, 100, "1"},
                 {5119, 0, ""},      {5119, 77, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(TConnector::ScaleText(c.v, c.scale), QString(c.text)) << c.v << " in " << c.scale;
}

TEST_F(PassTest, PanelLayoutFollowsTheRecord)
{
    TModule *orModule = Add("proc_anyof.dll");
    // 8 inputs at 8 + 24(i-1), outputs at 32, min height 56, width >= 8*24+9.
    EXPECT_EQ(orModule->Input(3)->pos(), QPoint(56, 8));
    EXPECT_EQ(orModule->Output(1)->y(), 32);
    EXPECT_EQ(orModule->height(), 56);
    EXPECT_EQ(orModule->width(), 201);
    EXPECT_EQ(orModule->Output(1)->x(), 201 - 24 - 1) << "outputs are right-aligned";
    // An empty name brings back the module's default title.
    orModule->Rename("");
    EXPECT_EQ(orModule->Title(), "OR");
}

TEST_F(PassTest, GraphicsIntervalThrottlesPortRepaints)
{
    ClockInit();
    settings->VisualiseDataFlow = true;
    settings->DisplayValues = 512;
    settings->IntervalGraphics = 50;
    TModule *src = Add("test_src1.dll", "src,T,0");
    TOutput *out = src->Output(1);
    QStringList shown;
    // Pass 0 shows 100 as "10"; the next repaint comes at 60 ms with 700, shown as "70". The last
    // is at 240 ms with 2500, since 300 ms is never reached.
    for (int pass = 0; pass < 30; ++pass) { // a new value every 10 ms for 300 ms
        SetFakeClockMs(100000 + pass * 10);
        out->SetValue(static_cast<uint16_t>(100 * (pass + 1)));
        if (shown.isEmpty() || shown.last() != out->Text())
            shown << out->Text();
    }
    // Repainted when more than 50 ms passed since the last repaint: every 60 ms.
    EXPECT_EQ(shown, (QStringList{"10", "70", "130", "190", "250"}));
    // The clock still stands at 290 ms, exactly 50 after the last repaint, so the old interval
    // would have held this value back.
    settings->IntervalGraphics = 1;
    out->SetValue(5119);
    EXPECT_EQ(out->Text(), "512") << "interval 1 shows every value";
}
