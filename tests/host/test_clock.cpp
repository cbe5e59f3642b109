// The processing clock's stop count, pause, and the tick's request handling.
#include "host_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include "engine/THostRequests.h"
#include "engine/TProcessingClock.h"
#include "shell/TformGlimmerax.h"
#include "shell/TformTrace.h"
#include "show/TDesktopDocument.h"
#include "show/TShowStore.h"

namespace {
// Processes events until pred holds or five seconds pass.
template <typename Pred>
bool waitFor(Pred pred)
{
    QElapsedTimer t;
    t.start();
    // Ticks arrive through the event loop, so waiting has to keep pumping it; a plain sleep would
    // hold them back until the deadline.
    while (!pred() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks again after the loop, so a condition met by the last batch of events counts even if the
    // time ran out meanwhile.
    return pred();
}
} // namespace

TEST(ProcessingClock, NestedStopsAndPause)
{
    int ticks = 0;
    TProcessingClock clock([&] { ++ticks; }, [] { return 1; });
    EXPECT_FALSE(clock.Running()) << "the clock starts stopped";
    clock.Start();
    EXPECT_TRUE(clock.Running());
    clock.Stop();
    // Stops nest: after two of them the first Start still leaves one outstanding, and only the
    // second sets the clock running.
    clock.Stop();
    clock.Start();
    EXPECT_FALSE(clock.Running()) << "runs only after the outer start";
    clock.Start();
    EXPECT_TRUE(clock.Running());
    EXPECT_TRUE(waitFor([&] { return ticks >= 3; }));

    // Pause is held apart from the stop count, so a balanced Stop and Start made while paused
    // leaves the clock paused.
    clock.SetPaused(true);
    EXPECT_FALSE(clock.Running());
    clock.Stop();
    clock.Start();
    EXPECT_FALSE(clock.Running()) << "an edit does not undo Pause";
    clock.SetPaused(false);
    EXPECT_TRUE(clock.Running());
    // The count stays at 0 instead of going negative; at -1 the next Stop would only bring it back
    // to 0 and the clock would keep running.
    clock.Start(); // an unmatched start does nothing
    EXPECT_EQ(clock.StopCount(), 0);
}

TEST(ProcessingClock, TicksRunOnTheMainThreadAndNoneAfterTheStop)
{
    // Ticks run where edits run, on the main thread, so no tick runs in
    // parallel with an edit.
    std::vector<std::thread::id> threads;
    TProcessingClock clock([&] { threads.push_back(std::this_thread::get_id()); }, [] { return 1; });
    clock.Start();
    EXPECT_TRUE(waitFor([&] { return threads.size() >= 2; }));
    clock.Stop();
    // The expected vector has as many entries as there were ticks, each this thread's id, so one
    // comparison checks every tick.
    EXPECT_EQ(threads, std::vector<std::thread::id>(threads.size(), std::this_thread::get_id()));
    const size_t stopped = threads.size();
    // Gives a tick still queued at the stop the chance to arrive; without pumping events the count
    // could not change and the check would prove nothing.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(threads.size(), stopped) << "no tick after the stop returned";
}

TEST(HostRequests, ProgramTargetsWrapIntoRange)
{
    // Relative values are added to current, absolute ones stand alone, and both wrap by count: -1
    // from 0 of 4 gives 3, 9 absolute of 4 gives 1. For -4 from 0 of 3 the C++ remainder is -1,
    // which has to be lifted to 2. A count of 0 has no valid target and gives -1.
    struct Case {
        int value;
        bool absolute;
        int current, count, expected;
    } cases[] = {{-1, false, 0, 4, 3}, {9, true, 0, 4, 1}, {5, true, 0, 3, 2},
                 {-4, false, 0, 3, 2}, {1, false, 2, 3, 0}, {0, true, 1, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(THostRequests::ResolveProgram(c.value, c.absolute, c.current, c.count), c.expected)
            << c.value << (c.absolute ? " absolute" : " relative") << " from " << c.current << " of " << c.count;
}

class TickTest : public HostTest {};

TEST_F(TickTest, FadeTimeOverrideIsTheLastReportOfThePassOrMinusOne)
{
    TformGlimmerax window(TestAppDir());
    window.Session().Clock().SetPaused(true); // ticks by hand only
    TDesktopView *d = window.Desktop();
    THostRequests::Instance().Reset();
    auto add = [&](const char *settings) {
        TModule *m = d->AddModule(10, 10, true, d->NewModuleId(), "test_src1.dll");
        m->Ops().open(m->Record(), settings);
        return m;
    };
    TModule *first = add("a,T,0,fade:300");
    add("b,T,0,fade:1200");
    window.Session().Tick();
    EXPECT_EQ(THostRequests::Instance().FadeTimeOverride, 1200) << "the later report wins";
    d->DeleteModule(first);
    d->Clear();
    // A pass over the empty desktop reports nothing, so the 1200 of the previous pass must not
    // linger.
    window.Session().Tick();
    EXPECT_EQ(THostRequests::Instance().FadeTimeOverride, -1);
}

TEST_F(TickTest, ProgramRequestIsServedBeforeThePendingDesktop)
{
    QTemporaryDir dir;
    const QString other = dir.path() + "/other.gxd";
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 42 in the module line is the id looked for after the load, which tells this module
        // from those placed below.
        f.write("Glimmerax|1.0\r\n1\r\ntest_sink.dll|1|1|42|||,||\r\n0\r\n");
    }
    // Records the arguments as they arrive, before any wrapping into range. Declared ahead of the
    // window, so it is destroyed after it.
    struct Store : TShowStore {
        std::vector<std::pair<int, bool>> selected;
        void SelectProgram(int value, bool absolute) override { selected.push_back({value, absolute}); }
    } store;
    TformGlimmerax window(TestAppDir());
    window.Session().SetShowStore(&store);
    window.Session().Clock().SetPaused(true);
    THostRequests::Instance().Reset();
    TDesktopView *d = window.Desktop();
    TModule *m = d->AddModule(10, 10, true, d->NewModuleId(), "test_src1.dll");
    // The trailing r makes the request relative: it reaches the store as -2 with absolute false.
    m->Ops().open(m->Record(), "p,T,0,program:-2:r");
    TModule *n = d->AddModule(10, 10, true, d->NewModuleId(), "test_src1.dll");
    n->Ops().open(n->Record(), ("q,T,0,desktop:" + other).toUtf8().constData());
    // One pass collects both requests but carries out neither; it only arms the timer.
    window.Session().Tick();
    EXPECT_TRUE(window.Session().LoadTimer().isActive()) << "requests arm the load timer";
    // Called by hand in place of the timer's firing. Each call serves one request, here the
    // program first and the desktop on the second call.
    window.Session().ServeLoadTimer();
    ASSERT_EQ(store.selected.size(), 1u);
    EXPECT_EQ(store.selected[0], std::make_pair(-2, false));
    EXPECT_EQ(window.Session().Document().FileName(), QString()) << "the desktop request waits";
    // Loading replaces the desktop's modules, so m and n must not be used from here on.
    window.Session().ServeLoadTimer();
    EXPECT_EQ(window.Session().Document().FileName(), other);
    ASSERT_EQ(window.Desktop()->Count(), 1);
    EXPECT_EQ(window.Desktop()->Modules()[0]->Id(), "42");
    window.Session().SetShowStore(nullptr);
}

TEST_F(TickTest, TraceWindowTimesThePassWhileShown)
{
    EXPECT_EQ(TformTrace::LogLine(12.5, "x"), "12.5000000000000 ms x\n");
    TformGlimmerax window(TestAppDir());
    window.Session().Clock().SetPaused(true);
    window.ShowTrace(true);
    ASSERT_NE(window.Trace(), nullptr);
    window.Trace()->SetRunning(true);
    window.Session().Tick();
    EXPECT_TRUE(window.StatusPanels().Text(0).startsWith("processing time = "))
        << window.StatusPanels().Text(0).toStdString();
    EXPECT_TRUE(window.StatusPanels().Text(0).endsWith(" ms"));
    // Each log line ends in a newline, so without skipping empty parts the split would yield a
    // third, empty entry.
    const QStringList lines = window.Trace()->Shown().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" ms moduleAction(start)"));
    EXPECT_TRUE(lines[1].endsWith(" ms moduleAction(end)"));
    // Hiding drops the trace window, so a pointer from Trace() must not be kept across this call,
    // and the timing text goes with it.
    window.ShowTrace(false);
    EXPECT_EQ(window.Trace(), nullptr);
    EXPECT_EQ(window.StatusPanels().Text(0), "");
}
