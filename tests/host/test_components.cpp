// Components: port counts and names from the nested desktop, values entering
// and leaving exactly once, nested sources at the component's place, the
// component ports on a top-level desktop, and components that contain themselves.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "adapters/ModuleAdapters.h"
#include "show/DesktopXmlFile.h"
#include "engine/GxError.h"
#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "show/DesktopTextFile.h"
#include "engine/LoadGuard.h"
#include "engine/StopRequest.h"
#include "desktop/TDesktopWiring.h"

namespace {

// One wire of a nested desktop. Outputs and inputs count from 1, and the target id is the id given
// to another mod() of the same file: out(3, "3", 1) ties output 3 to input 1 of module 3.
QString out(int number, const QString &targetId, int input)
{
    return QString("<output number=\"%1\" targetid=\"%2\" targetinput=\"%3\" />").arg(number).arg(targetId).arg(input);
}

// The outputs are markup made with out() and go in as they are, as do the settings, so neither may
// hold a bare "<" or "&" meant as text. All four values are filled in by one arg() call, so a "%1"
// inside the settings would stay as written.
QString mod(const QString &id, const QString &file, const QString &settings = QString(),
            const QString &outputs = QString())
{
    return QString("<module id=\"%1\" top=\"10\" left=\"10\"><file>%2</file><settings>%3</settings>%4</module>\r\n")
        .arg(id, file, settings, outputs);
}

// Fixture whose components are real files in a temporary folder. Component() writes and registers
// one, Add() then places it by file name like any plug-in, and PassCalls() runs the desktop and
// hands back what the probe modules recorded.
class ComponentTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The XML reader is passed in as a function, which gives the adapters the means to load a
        // component's file.
        RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
    }
    // Writes a component file and registers it as discovery would.
    void Component(const QString &fileName, const QString &modules)
    {
        // The file closes when the function returns, so its text is on disk before a test adds the
        // component.
        QFile f(dir.path() + "/" + fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">\r\n<modules>\r\n"
                 + modules + "</modules>\r\n</glimmeraxdesktop>\r\n")
                    .toUtf8());
        // Writing the same name again replaces the file's text but adds no second registry entry.
        if (GxRegistry().Find(fileName))
            return;
        TExternal e;
        e.FileName = fileName;
        e.Path = dir.path() + "/";
        e.Kind = mkComponent;
        e.Name = fileName;
        GxRegistry().Add(e);
    }
    // Clearing first leaves out calls recorded before the pass, such as those from removing a
    // module. The result is a copy, so it survives the next ClearProbeCalls().
    std::vector<ProbeCall> PassCalls()
    {
        ClearProbeCalls();
        desktop->Pass();
        return ProbeCalls();
    }
    // The folder goes away with the fixture object, so component files can be read throughout the
    // test.
    QTemporaryDir dir;
};

TEST_F(ComponentTest, PortsFollowTheHighestWiredPortsOfTheInnerPortModules)
{
    Component("three.gxc", mod("1", "in_nested.dll", "", out(1, "2", 1) + out(3, "3", 1))
                               + mod("2", "test_sink.dll", "a") + mod("3", "test_sink.dll", "b"));
    TModule *c = Add("three.gxc");
    // The highest wired output counts, not the number of wires: outputs 1 and 3 are wired, so
    // there are three inputs, and channel 2 is an input that leads nowhere.
    EXPECT_EQ(c->InputCount(), 3);
    EXPECT_EQ(c->OutputCount(), 0);
    EXPECT_STREQ(c->Record()->InputNames, "Channel 1 spectrum|Channel 2 spectrum|Channel 3 spectrum|");
    EXPECT_EQ(c->DefaultName(), "three.gxc");
    EXPECT_FALSE(c->Record()->HasSettings);
    // A desktop file stores the component by its name alone.
    EXPECT_EQ(DesktopText::ModuleLine(*c, false), "three.gxc|10|10||||,||");

    // Without port modules (or with unwired ones) there are no ports.
    Component("none.gxc", mod("1", "in_nested.dll") + mod("2", "out_nested.dll") + mod("3", "test_src1.dll", "n"));
    TModule *none = Add("none.gxc");
    EXPECT_EQ(none->InputCount(), 0);
    EXPECT_EQ(none->OutputCount(), 0);

    // The port modules themselves.
    TModule *in = Add("in_nested.dll");
    TModule *outMod = Add("out_nested.dll");
    EXPECT_EQ(in->DefaultName(), "Component input");
    EXPECT_EQ(in->OutputCount(), 32);
    EXPECT_EQ(in->InputCount(), 0);
    EXPECT_EQ(outMod->DefaultName(), "Component output");
    EXPECT_EQ(outMod->InputCount(), 32);
    // section() counts from 0, so 31 picks the 32nd name.
    EXPECT_EQ(QString(outMod->Record()->InputNames).section('|', 31, 31), "Channel 32 spectrum");
}

TEST_F(ComponentTest, BlocksEnterOnceAndLeaveThroughTheComponentsOutput)
{
    // Two inputs, one output: input 1 runs through p1 to the output; input 2 ends
    // at p2. Blocks are ramps, so every position must cross the border as it was:
    // the source sends 13, 17, ... (mean 2059), p1 sends 100, 102, ... (mean 1123).
    Component("two.gxc", mod("1", "in_nested.dll", "", out(1, "2", 1) + out(2, "3", 1))
                             + mod("2", "test_1x1.dll", "p1,,100+2", out(1, "4", 1)) + mod("3", "test_1x1.dll", "p2")
                             + mod("4", "out_nested.dll"));
    // The mean of a ramp is its base plus the step times 511.5 for the 1024 values of a block: 13
    // + 4 * 511.5 = 2059, and for p1 100 + 2 * 511.5 = 1123.
    TModule *src = Add("test_src3.dll", "s,,13+4");
    TModule *c = Add("two.gxc");
    TModule *sink = Add("test_sink.dll", "z");
    ASSERT_EQ(c->InputCount(), 2);
    ASSERT_EQ(c->OutputCount(), 1);
    desktop->Wiring().ConnectLoaded(src, 1, c, 1);
    desktop->Wiring().ConnectLoaded(src, 2, c, 2);
    desktop->Wiring().ConnectLoaded(c, 1, sink, 1);
    const std::vector<ProbeCall> calls = PassCalls();
    std::vector<std::string> summary;
    // Each entry reads label:input:output=mean, with 0 as the input for a source and 0 as the
    // output for a sink.
    for (const ProbeCall &call : calls)
        summary.push_back(call.label + ":" + std::to_string(call.input) + ":" + std::to_string(call.output) + "="
                          + std::to_string(call.value));
    // Each block is followed to its end before the source is asked for its next output: output 1
    // runs through p1 and out to z, then output 2 runs to p2, then comes output 3, which has no
    // wire. A border crossed twice would show as an extra p1, p2 or z entry.
    ASSERT_EQ(summary, (std::vector<std::string>{"s:0:1=0", "p1:1:1=2059", "z:1:0=1123", "s:0:2=0",
                                                 "p2:1:1=2059", "s:0:3=0"}));
    auto ramp = [](int base, int step) {
        std::vector<uint16_t> values;
        for (int k = 0; k < GX_BLOCK_SIZE; ++k)
            values.push_back(static_cast<uint16_t>(base + k * step));
        return values;
    };
    // The blocks are indexed like the calls above: 1 is p1, 2 is z and 4 is p2. Whole blocks are
    // compared because a block with its values in another order would have the same mean.
    EXPECT_EQ(ProbeBlocks()[1], ramp(13, 4)) << "entering on input 1";
    EXPECT_EQ(ProbeBlocks()[2], ramp(100, 2)) << "leaving through the output";
    EXPECT_EQ(ProbeBlocks()[4], ramp(13, 4)) << "entering on input 2";
}

TEST_F(ComponentTest, WithoutOutputsEveryArrivingBlockEntersOnce)
{
    Component("sinkonly.gxc", mod("1", "in_nested.dll", "", out(1, "2", 1)) + mod("2", "test_sink.dll", "n"));
    TModule *src = Add("test_src1.dll", "s,,300");
    TModule *c = Add("sinkonly.gxc");
    desktop->Wiring().ConnectLoaded(src, 1, c, 1);
    // The second pass must give the same two calls as the first, so no block is held back in the
    // component and delivered later.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(PassCalls(), (std::vector<ProbeCall>{{"s", 0, 1, "", "1|", 0}, {"n", 1, 0, "1|", "", 300}}));
    // Removing the component destroys its nested modules.
    ClearProbeCalls();
    desktop->DeleteModule(c);
    // A destroyed probe records -1 for both ports. One entry means the nested sink went with its
    // component, and went once.
    EXPECT_EQ(CallSummary(), (std::vector<std::string>{"n:-1:-1"}));
}

TEST_F(ComponentTest, NestedSourcesArePushedAtTheComponentsPlace)
{
    Component("inner.gxc", mod("1", "test_src1.dll", "ns", out(1, "2", 1)) + mod("2", "test_sink.dll", "nk"));
    Add("test_src1.dll", "first");
    Add("inner.gxc");
    Add("test_src1.dll", "last");
    // Adding modules pushes nothing; sources send only during a pass.
    EXPECT_EQ(CallSummary().size(), 0u);
    ClearProbeCalls();
    desktop->Pass();
    // Sources run in the order they were added, and the component takes its turn as a whole: ns
    // and its sink nk both run between first and last.
    EXPECT_EQ(CallSummary(), (std::vector<std::string>{"first:0:1", "ns:0:1", "nk:1:0", "last:0:1"}));
}

TEST_F(ComponentTest, ComponentInputOnATopLevelDesktopSendsZeros)
{
    // The source sends 900 so that a block leaking from the output module to the input module
    // would reach z as 900 instead of 0.
    TModule *src = Add("test_src1.dll", "s,,900");
    TModule *in = Add("in_nested.dll");
    TModule *sink = Add("test_sink.dll", "z");
    TModule *sink2 = Add("test_sink.dll", "y");
    TModule *outMod = Add("out_nested.dll");
    desktop->Wiring().ConnectLoaded(in, 2, sink, 1);
    desktop->Wiring().ConnectLoaded(src, 1, outMod, 1);
    (void)sink2;
    // The sink y has no wire and must not appear in the list, and the wire from s into the output
    // module adds no call either.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(PassCalls(), (std::vector<ProbeCall>{{"s", 0, 1, "", "1|", 0}, {"z", 1, 0, "1|", "", 0}}))
            << "the output module on a top-level desktop does nothing";
}

TEST_F(ComponentTest, AComponentThatContainsItselfIsRefused)
{
    Component("self.gxc", mod("1", "test_sink.dll", "x") + mod("2", "self.gxc"));
    Component("a.gxc", mod("1", "b.gxc"));
    // The file of a.gxc names b.gxc before b.gxc exists, which is fine because names are looked up
    // when a component is loaded, and by then both are registered.
    Component("b.gxc", mod("1", "test_sink.dll", "y") + mod("2", "a.gxc"));
    struct Case {
        QString file;
        std::string message;
    } cases[] = {
        {"self.gxc", "The component \"self.gxc\" contains itself (self.gxc > self.gxc) and cannot be used."},
        {"a.gxc", "The component \"a.gxc\" contains itself (a.gxc > b.gxc > a.gxc) and cannot be used."},
    };
    // Both a direct loop and one through a second file are tried. The message lists the path from
    // the outermost component down to the repeated name.
    for (const Case &c : cases) {
        ClearProbeCalls();
        try {
            Add(c.file);
            // ADD_FAILURE records the failure without leaving the test, so the other case is still
            // checked.
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const EGlimmerax &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(desktop->Count(), 0);
        // The inner modules made before the refusal are destroyed again.
        const std::vector<std::string> calls = CallSummary();
        // In each case one sink comes before the module that closes the loop: x in self.gxc, and y
        // in b.gxc reached from a.gxc. The single call is that sink being destroyed.
        EXPECT_EQ(calls.size(), 1u) << c.file.toStdString();
    }
    // A component used twice side by side is not a loop.
    Component("leaf.gxc", mod("1", "test_sink.dll", "leaf"));
    Component("pair.gxc", mod("1", "leaf.gxc") + mod("2", "leaf.gxc"));
    EXPECT_NO_THROW(Add("pair.gxc"));
}

TEST_F(ComponentTest, OneLoadCreatesOnlySoManyModulesHoweverDeepItsComponentsGo)
{
    // Four copies of the next file, three files deep: 4 + 16 + 64 modules.
    Component("c2.gxc", mod("1", "test_sink.dll", "a") + mod("2", "test_sink.dll", "b") + mod("3", "test_sink.dll", "c")
                            + mod("4", "test_sink.dll", "d"));
    Component("c1.gxc", mod("1", "c2.gxc") + mod("2", "c2.gxc") + mod("3", "c2.gxc") + mod("4", "c2.gxc"));
    Component("c0.gxc", mod("1", "c1.gxc") + mod("2", "c1.gxc") + mod("3", "c1.gxc") + mod("4", "c1.gxc"));
    // Each c1.gxc brings 21 modules: itself, four c2.gxc and sixteen sinks. Two of them take 42,
    // so the limit of 50 is hit among the sinks of a c2.gxc inside the third, which is why the
    // path in the message ends at c2.gxc.
    LoadGuard::SetModuleLimit(50);
    try {
        Add("c0.gxc");
        ADD_FAILURE() << "no error";
    } catch (const EGlimmerax &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Loading stops: one load may create at most 50 modules (components c0.gxc > c1.gxc > c2.gxc).");
    }
    EXPECT_EQ(desktop->Count(), 0);
    // Each load counts on its own.
    EXPECT_NO_THROW(Add("c1.gxc"));
    // The refused load had used up its allowance, and c1.gxc needs 4 + 16 = 20 modules inside it,
    // so these loads fit only when the count starts again for each.
    EXPECT_NO_THROW(Add("c1.gxc"));
    // The limit outlives a load, so it is put back here, both for the 84 nested modules of the
    // next line and for later tests.
    LoadGuard::SetModuleLimit(LoadGuard::DefaultModuleLimit);
    EXPECT_NO_THROW(Add("c0.gxc"));
    EXPECT_EQ(desktop->Count(), 3);

    // A stop request (SIGINT, SIGTERM) ends a load at its next module.
    StopRequest::Request();
    try {
        Add("c0.gxc");
        ADD_FAILURE() << "no error";
    } catch (const EGlimmerax &e) {
        EXPECT_EQ(std::string(e.what()), "Stopped: the program is ending.");
    }
    // The request stays set until it is cleared; left on, it would stop later loads as well.
    StopRequest::Clear();
    // The two c1.gxc and the one c0.gxc from before remain; the stopped load added nothing to the
    // desktop.
    EXPECT_EQ(desktop->Count(), 3);
}

} // namespace
