// Lua script modules: the header and its messages, the value rules, which port
// runs when, scripts that fail or never end, and edits taking effect at once.
#include "host_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>

#include "adapters/LuaLibrary.h"
#include "adapters/ModuleAdapters.h"
#include "show/DesktopXmlFile.h"
#include "adapters/TLuaAdapter.h"
#include "engine/GxError.h"
#include "desktop/TConnector.h"
#include "engine/TErrorReports.h"
#include "engine/TModuleRegistry.h"
#include "gx_common.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Ends in a newline so that a test can append the script body directly. One input and one output
// make each arriving block give one block at the sink.
const QString kOneInOneOut = "-- glimmerax=1.0\n-- title=t\n-- caption=c\n-- input1=In\n-- output1=Out\n";

// Script files live in a temporary folder and run through real modules between a probe source and
// a probe sink. Problems found while creating a module show up in messages, those found while
// running it in reports.
class LuaTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
        // The handler captures this fixture, so TearDown replaces it with an empty one before the
        // fixture goes away.
        TErrorReports::SetHandler([this](const QString &text) { reports << text; });
        // The limits are shared by all script modules and one test lowers the memory cap, so they
        // are set back both here and in TearDown.
        TLuaAdapter::SetLimits(TLuaAdapter::DefaultTimeLimitMs, TLuaAdapter::DefaultMemoryLimitMiB);
        // Tests rewrite and delete scripts, so they work on copies and leave the source folder
        // alone.
        for (const QFileInfo &fi : QDir(GX_SOURCE_DIR "/tests/fixtures/lua").entryInfoList({"*.lua"}, QDir::Files)) {
            QFile::copy(fi.absoluteFilePath(), dir.path() + "/" + fi.fileName());
            Register(fi.fileName());
        }
    }
    void TearDown() override
    {
        TErrorReports::SetHandler({});
        TLuaAdapter::SetLimits(TLuaAdapter::DefaultTimeLimitMs, TLuaAdapter::DefaultMemoryLimitMiB);
        HostTest::TearDown();
    }
    void Register(const QString &fileName)
    {
        // Script() comes through here again when it rewrites a file. The entry stays as it is, so
        // a running module has to notice the change from the file itself.
        if (GxRegistry().Find(fileName))
            return;
        TExternal e;
        e.FileName = fileName;
        e.Path = dir.path() + "/";
        e.Kind = mkLua;
        e.Name = fileName;
        GxRegistry().Add(e);
    }
    QString Script(const QString &fileName, const QString &text)
    {
        const QString path = dir.path() + "/" + fileName;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        Register(fileName);
        return path;
    }
    // source (the probe's value text) -> script input 1, script output 1 -> sink;
    // the values the sink received in `passes` passes.
    std::vector<unsigned> Through(const QString &script, const QString &sent, int passes = 1)
    {
        // Starts from an empty desktop, so the source is always module 0, the script 1 and the
        // sink 2. They stay there afterwards, and a test can go on with SinkValues() on the same
        // running script.
        desktop->Clear();
        TModule *src = Add("test_src1.dll", "s,," + sent);
        TModule *lua = Add(script);
        TModule *sink = Add("test_sink.dll", "z");
        desktop->Wiring().ConnectLoaded(src, 1, lua, 1);
        desktop->Wiring().ConnectLoaded(lua, 1, sink, 1);
        // A pass that brings the sink nothing adds no entry, so comparing the whole vector also
        // checks how many blocks arrived.
        return SinkValues(passes);
    }
    std::vector<unsigned> SinkValues(int passes, const std::string &label = "z")
    {
        std::vector<unsigned> values;
        for (int p = 0; p < passes; ++p) {
            // Without clearing, the calls of earlier passes would be collected again.
            ClearProbeCalls();
            desktop->Pass();
            for (const ProbeCall &c : ProbeCalls())
                if (c.label == label)
                    values.push_back(c.value);
        }
        return values;
    }
    QTemporaryDir dir;
    QStringList reports; // errors reported to the main window
};

TEST_F(LuaTest, TheLevelLeftInBridgeIsSentWithinTheFullScale)
{
    // "13+4" is a ramp 13, 17, ... 4105: its mean over all 1024 positions is
    // 2059, over 2..1024 it would be 2061, over 1..1023 2057.
    struct Case {
        QString body;
        QString in;
        // The expected mean at the sink: 3000 * 2 is cut to 5119, -5 is raised to 0, 12.9 loses
        // its fraction, the text '7' counts as 7, and neither 0/0 nor a table is usable, so both
        // give 0. An empty body leaves the arriving mean.
        unsigned out;
    } cases[] = {
        {"bridge = bridge * 2", "2000", 4000}, {"bridge = bridge * 2", "3000", 5119}, {"bridge = -5", "100", 0},
        {"bridge = 12.9", "100", 12},         {"bridge = 0/0", "100", 0},         {"bridge = '7'", "100", 7},
        {"bridge = {}", "100", 0},            {"", "321", 321},                   {"", "13+4", 2059},
        {"bridge = bridge * 2", "13+4", 4118},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString name = QString("rule%1.lua").arg(n++);
        // A name of its own for each case, so that no case depends on an earlier script being
        // reloaded.
        Script(name, kOneInOneOut + c.body + "\n");
        EXPECT_EQ(Through(name, c.in), std::vector<unsigned>{c.out})
            << c.body.toStdString() << " with " << c.in.toStdString();
    }
    EXPECT_EQ(Through("double.lua", "1000"), std::vector<unsigned>{2000}) << "the shipped script";
}

TEST_F(LuaTest, HeaderGivesThePortsOrAMessageAndNoPorts)
{
    struct Case {
        QString text;
        // Each name is followed by a bar, so the number of bars is the number of ports: "A b|C|"
        // stands for two inputs.
        QString inputs;
        QString outputs;
        // Empty when the header is accepted. The second case is accepted without title= or
        // caption= and with input2 but no input1: it gets no input, one output and no message.
        QString message;
    } cases[] = {
        {"-- glimmerax=1.0\n-- title=t\n-- caption=c\n-- input1=A b\n-- input2=C\n-- output1=D", "A b|C|", "D|", ""},
        {"-- glimmerax=1.0\r\n-- t\r\n-- c\r\n-- output1=Only\r\n-- input2=Late\r\nbridge = 1\r\n", "", "Only|", ""},
        {"-- glimmerax=2.0\n-- title=t\n-- caption=c\n-- input1=A\n-- output1=B\nbridge = 4321\n", "", "",
         "Information: This LUA file is too new to be supported by this Glimmerax version.\r\nPlease upgrade your "
         "Glimmerax program."},
        {"", "", "", "Warning: This LUA file is corrupt (1)!."},
        {"-- glimmerax=1.0\n-- title=t\n", "", "", "Warning: This LUA file is corrupt (2)!."},
    };
    int n = 0;
    for (const Case &c : cases) {
        messages.clear();
        const QString name = QString("header%1.lua").arg(n++);
        Script(name, c.text);
        TModule *m = Add(name);
        EXPECT_EQ(QString(m->Record()->InputNames), c.inputs) << c.text.toStdString();
        EXPECT_EQ(QString(m->Record()->OutputNames), c.outputs) << c.text.toStdString();
        EXPECT_EQ(m->InputCount(), c.inputs.count('|'));
        EXPECT_EQ(m->OutputCount(), c.outputs.count('|'));
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text.toStdString();
        // The default name is the file name, even where the header gives a title.
        EXPECT_EQ(m->DefaultName(), name);
        if (m->InputCount() + m->OutputCount() == 0) {
            // A module without ports never runs its script, whatever it is called with.
            TValueBlock block;
            // The level 7 acts as a marker. The script with the unsupported version would set
            // 4321, so a 7 afterwards shows that it did not run.
            FillBlock(&block, 7);
            EXPECT_FALSE(m->Ops().action(m->Record(), 0, 0, "", "", &block)) << c.text.toStdString();
            EXPECT_EQ(AverageRange(&block, 1, GX_BLOCK_SIZE), 7u) << c.text.toStdString();
        }
    }
    // Without a header: eight inputs and eight outputs.
    TModule *plain = Add("plain.lua");
    ASSERT_EQ(plain->InputCount(), 8);
    ASSERT_EQ(plain->OutputCount(), 8);
    // section() counts from 0, so 7 picks the eighth name.
    EXPECT_EQ(QString(plain->Record()->InputNames).section('|', 7, 7), "Value 8");
    EXPECT_EQ(QString(plain->Record()->OutputNames).section('|', 0, 0), "Processed value 1");
}

TEST_F(LuaTest, ArrivingBlocksRunTheirChannelAndOnlyMatchingOnesPassOn)
{
    // Two inputs, one output: input 2 runs with channel 2 and is held back.
    TModule *src = Add("test_src3.dll", "s,,600");
    TModule *lua = Add("channels.lua");
    TModule *sink = Add("test_sink.dll", "z");
    desktop->Wiring().ConnectLoaded(src, 1, lua, 1);
    desktop->Wiring().ConnectLoaded(src, 2, lua, 2);
    desktop->Wiring().ConnectLoaded(lua, 1, sink, 1);
    // Two passes give exactly two values: the run for input 2 leaves nothing at the sink.
    EXPECT_EQ(SinkValues(2), (std::vector<unsigned>{1100, 1102}));

    // No inputs, two outputs: a source computing channel 1 then 2, not connected.
    desktop->Clear();
    TModule *two = Add("source2.lua");
    desktop->Wiring().ConnectLoaded(two, 1, Add("test_sink.dll", "a"), 1);
    desktop->Wiring().ConnectLoaded(two, 2, Add("test_sink.dll", "b"), 1);
    ClearProbeCalls();
    desktop->Pass();
    EXPECT_EQ(ProbeCalls(), (std::vector<ProbeCall>{{"a", 1, 0, "1|", "", 1000}, {"b", 1, 0, "1|", "", 2001}}));
}

TEST_F(LuaTest, UnwiredInputsGetZerosSoEveryInputRunsOncePerPass)
{
    // Three inputs, three outputs, each input answering on its own output with
    // the arriving mean plus the channel. Wired inputs get the ramp "13+4" (mean
    // 2059); the zeros for unwired inputs go in before the arriving block.
    Script("three.lua", "-- glimmerax=1.0\n-- title=t\n-- caption=c\n-- input1=A\n-- input2=B\n-- input3=C\n"
                        "-- output1=A\n-- output2=B\n-- output3=C\nbridge = bridge + channel\n");
    struct Case {
        // Each number wires that source output to the script input of the same number.
        std::vector<int> wired;
        // With only input 1 wired, inputs 2 and 3 run on zeros first, giving 0 + 2 and 0 + 3, then
        // the ramp gives 2059 + 1 = 2060. With 1 and 3 wired, the zeros for input 2 run between
        // the two arriving blocks.
        std::vector<std::string> sinks; // "sink=value" in arrival order
    } cases[] = {
        {{1}, {"b=2", "c=3", "a=2060"}},
        {{2}, {"a=1", "c=3", "b=2061"}},
        {{3}, {"a=1", "b=2", "c=2062"}},
        {{1, 3}, {"a=2060", "b=2", "c=2062"}},
        {{2, 3}, {"a=1", "b=2061", "c=2062"}},
        {{1, 2, 3}, {"a=2060", "b=2061", "c=2062"}},
    };
    for (const Case &c : cases) {
        desktop->Clear();
        TModule *src = Add("test_src3.dll", "s,,13+4");
        TModule *lua = Add("three.lua");
        for (int k : c.wired)
            desktop->Wiring().ConnectLoaded(src, k, lua, k);
        for (int k = 1; k <= 3; ++k)
            desktop->Wiring().ConnectLoaded(lua, k, Add("test_sink.dll", QString(QChar('a' + k - 1))), 1);
        ClearProbeCalls();
        desktop->Pass();
        std::vector<std::string> seen;
        // The order of the log is what is being tested, so the values are not sorted; the source's
        // own entries are left out.
        for (const ProbeCall &call : ProbeCalls())
            if (call.label != "s")
                seen.push_back(call.label + "=" + std::to_string(call.value));
        EXPECT_EQ(seen, c.sinks) << "wired: " << ::testing::PrintToString(c.wired);
    }
}

TEST_F(LuaTest, FailingAndEndlessScriptsSendBridgeAsTheyLeftIt)
{
    EXPECT_EQ(Through("stdlib.lua", "40"), std::vector<unsigned>{41}) << "no math library";
    // The endless loop is stopped by the budget, every pass.
    EXPECT_EQ(Through("endless.lua", "40", 2), (std::vector<unsigned>{77, 77}));
    // A script that does not compile never touches bridge, so the arriving 55 goes on.
    Script("syntax.lua", kOneInOneOut + "bridge = = 3\n");
    EXPECT_EQ(Through("syntax.lua", "55"), std::vector<unsigned>{55});
    // The single 9 shows two things: dooutput(4000) sent no block of its own, and the script ran
    // on after it, since otherwise bridge would still be the arriving 1.
    Script("dooutput.lua", kOneInOneOut + "dooutput(4000)\nbridge = 9\n");
    EXPECT_EQ(Through("dooutput.lua", "1"), std::vector<unsigned>{9}) << "bridge is sent after the script";
}

TEST_F(LuaTest, EditsTakeEffectAtOnceAndGlobalsPersist)
{
    const QString path = Script("edit.lua", kOneInOneOut + "bridge = 100\n");
    Through("edit.lua", "1");
    EXPECT_EQ(SinkValues(1), std::vector<unsigned>{100});
    // The module stays on the desktop and only its file changes. This text is longer than the one
    // before, so the size alone gives the edit away.
    Script("edit.lua", kOneInOneOut + "bridge = 2000 -- longer\n");
    EXPECT_EQ(SinkValues(1), std::vector<unsigned>{2000});
    // Same size: the changed time tells.
    Script("edit.lua", kOneInOneOut + "bridge = 3000 -- longer\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two writes in quick succession can carry the same time stamp, so the time is moved a minute
    // ahead to make the difference certain.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(SinkValues(1), std::vector<unsigned>{3000});

    // count is a global and survives between runs of the same module. The first pass runs the
    // script twice and sends 2, the next ones send 3 and 4.
    Script("count.lua", kOneInOneOut + "count = (count or 0) + 1\nbridge = count\n");
    // The first run in a state also runs the script once more beforehand.
    EXPECT_EQ(Through("count.lua", "0", 3), (std::vector<unsigned>{2, 3, 4}));
    // A deleted script stops computing; blocks pass on unchanged.
    QFile::remove(dir.path() + "/count.lua");
    // Module 0 is the source that Through() added first. Its new level of 650 cannot be mistaken
    // for a count.
    desktop->Modules()[0]->Ops().open(desktop->Modules()[0]->Record(), "s,,650");
    EXPECT_EQ(SinkValues(1), std::vector<unsigned>{650});
}

TEST_F(LuaTest, WithoutTheLuaLibraryCreatingAScriptModuleFails)
{
    // The library name is a setting shared by all script modules, so it is restored below before
    // anything else is created.
    LuaLibrary::UseLibrary("liblua-not-here.so.0");
    try {
        Add("double.lua");
        ADD_FAILURE() << "no error";
    } catch (const EGlimmerax &e) {
        // rfind with position 0 can match only at the start, so this tests how the message begins
        // and leaves the rest open.
        EXPECT_EQ(std::string(e.what()).rfind("The LUA module \"double.lua\" cannot be created: The Lua library "
                                              "\"liblua-not-here.so.0\" could not be loaded",
                                              0),
                  0u)
            << e.what();
    }
    LuaLibrary::UseLibrary(LuaLibrary::DefaultName);
    // A failed creation leaves no half-made module on the desktop.
    EXPECT_EQ(desktop->Count(), 0);
    // The failure is not remembered: with the library name restored, the same script can be
    // created.
    EXPECT_NO_THROW(Add("double.lua"));
}

TEST_F(LuaTest, ScriptsThatRunTooLongAreSuspendedUntilTheirFileChanges)
{
    // Few instructions, much time: big strings copied or compared, deep recursion.
    const QString bigString = "local s = 'x'\nfor i = 1, 23 do s = s .. s end\n"; // 8 MiB
    // The first three cases spend their time inside a few costly steps, so a limit that counted
    // only instructions would catch them late. Just the last one is a plain endless loop.
    const QString cases[] = {
        bigString + "for i = 1, 300 do local t = s .. s end\n",
        bigString + "local a, b = s .. 'a', s .. 'a'\nfor i = 1, 300 do local same = a == b end\n",
        "local function deeper(n) return 1 + deeper(n + 1) end\ndeeper(1)\n",
        "while true do end\n",
    };
    const QString suspended = "The LUA module \"%1\" is suspended: its script ran longer than 5 ms 3 times in a row. "
                              "It runs again when the file changes.";
    int n = 0;
    for (const QString &body : cases) {
        reports.clear();
        const QString name = QString("slow%1.lua").arg(n++);
        // bridge is set before the slow part, so a run that is cut short still leaves a known 77.
        Script(name, kOneInOneOut + "bridge = 77\n" + body);
        // The first pass runs the script twice, the second a third time: then
        // it is suspended and its output holds.
        EXPECT_EQ(Through(name, "40", 5), std::vector<unsigned>(5, 77)) << body.toStdString();
        // Five passes but one report: a suspended script is not reported again on each pass.
        EXPECT_EQ(reports, QStringList{suspended.arg(name)}) << body.toStdString();

        // The edit lifts the suspension. Both passes give 40 + 1 = 41, as bridge starts from the
        // arriving level on every run and keeps nothing from the last one.
        Script(name, kOneInOneOut + "bridge = bridge + 1\n");
        EXPECT_EQ(SinkValues(2), (std::vector<unsigned>{41, 41})) << "an edited script runs again";
        EXPECT_EQ(reports.size(), 1) << body.toStdString();
    }
}

TEST_F(LuaTest, ARunOverTheMemoryCapFailsAndTheScriptStartsOver)
{
    // Ten seconds per run put the time limit out of the way, so that only the 2 MiB cap can end a
    // run.
    TLuaAdapter::SetLimits(10000, 2);
    // A global table grown on every run; 2 MiB hold less than 20 runs' worth.
    Script("grow.lua", kOneInOneOut + "big = big or {}\nfor i = 1, 10000 do big[#big + 1] = i end\n"
                                      "bridge = #big // 10000\n");
    // Each run adds 10000 entries and bridge becomes the table's size divided by 10000, so the
    // values count the runs since the script last started over.
    const std::vector<unsigned> runs = Through("grow.lua", "0", 40);
    // Runs 1, 2, 3, ... in the first state, then a failed run, then 1, 2, ... again.
    ASSERT_EQ(runs.size(), 40u);
    EXPECT_EQ(runs[0], 2u) << "the first pass runs the script twice";
    // The count can climb and fall back more than once in 40 passes; max_element returns the first
    // of equal peaks, so the checks below look at the first failure.
    const auto top = std::max_element(runs.begin(), runs.end());
    EXPECT_GT(*top, 3u);
    EXPECT_LT(*top, 20u);
    // The next checks read two values past the peak, so both must exist.
    ASSERT_LT(top + 2, runs.end());
    EXPECT_EQ(*(top + 1), 0u) << "the failed run sends bridge as it stood: the arriving value";
    EXPECT_LE(*(top + 2), 2u) << "then the script starts over";
    // A climb lasts fewer than 20 runs, so 40 passes reach the cap again, yet there is a single
    // report.
    EXPECT_EQ(reports, QStringList{"The LUA module \"grow.lua\" used more than its 2 MB of memory; its script starts "
                                   "over."});

    // Asking for far more than the cap at once fails the run at once.
    reports.clear();
    // Forty doublings would need 2^40 bytes. The cap ends the run long before that, so bridge = 10
    // is never reached and the 9 set earlier is sent.
    Script("huge.lua", kOneInOneOut + "bridge = 9\nlocal s = 'x'\nfor i = 1, 40 do s = s .. s end\nbridge = 10\n");
    EXPECT_EQ(Through("huge.lua", "0", 2), (std::vector<unsigned>{9, 9}));
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(LuaTest, OnlyRegularScriptFilesWithinTheLimitAreRead)
{
    const QString fifo = dir.path() + "/fifo.lua";
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so a reader
    // that did not check the file type first would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link leads to a device that never reports an end of file, so the type of the link's
    // target has to be checked, not just a size.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.path() + "/zero.lua"));
    // The header and code are valid and the 5 MiB of dashes are just a Lua comment, so size is the
    // only reason to refuse this file.
    Script("large.lua", kOneInOneOut + "bridge = 1\n" + QString(5 << 20, '-') + "\n");
    for (const QString name : {"fifo.lua", "zero.lua", "large.lua"}) {
        messages.clear();
        // Needed for the pipe and the link, which were made without Script(); large.lua is already
        // registered and is skipped.
        Register(name);
        TModule *m = Add(name);
        EXPECT_EQ(m->InputCount() + m->OutputCount(), 0) << name.toStdString();
        ASSERT_EQ(messages.size(), 1) << name.toStdString();
        EXPECT_TRUE(messages[0].startsWith(QString("Warning: Cannot open file \"%1/%2\". ").arg(dir.path(), name)))
            << messages[0].toStdString();
    }

    // A script swapped for one that cannot be read while the show runs: blocks
    // pass on unchanged, one report.
    const QString path = Script("swapped.lua", kOneInOneOut + "bridge = 5\n");
    EXPECT_EQ(Through("swapped.lua", "300"), std::vector<unsigned>{5});
    // The old file has to go first, because link() does not replace an existing one.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link("/dev/zero", path));
    // With the script unreadable, the source's 300 comes through in place of the 5 it used to set,
    // and three passes still make one report.
    EXPECT_EQ(SinkValues(3), (std::vector<unsigned>{300, 300, 300}));
    EXPECT_EQ(reports, QStringList{"The LUA module \"swapped.lua\" does not run: it is not a regular file."});
}

} // namespace
