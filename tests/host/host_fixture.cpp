/*
 * Runs host code in one test process by replacing its surroundings: a clock the test can set, a
 * registry filled from a temporary folder of links, and a message sink that collects texts. SetUp
 * puts these in place before it creates the desktop, and TearDown takes the desktop away first.
 * Probe libraries report through the exported GlimmeraxProbeRecord, which appends to file-wide
 * lists that tests read back and SetUp clears. main creates the QApplication, then hands over to
 * GoogleTest.
 */
#include "host_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include <chrono>
#include <ostream>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "gx_common.h"
#include "shell/TDiscovery.h"
#include "engine/TMessages.h"

namespace {
std::vector<ProbeCall> g_calls;
std::function<void(const ProbeCall &)> g_callHook;
std::vector<std::vector<uint16_t>> g_blocks; // parallel to g_calls
// Negative means real time, so 0 is a usable fake time.
int64_t g_fakeMs = -1;
} // namespace

void SetFakeClockMs(int64_t ms)
{
    g_fakeMs = ms;
}

// The common unit's clock for everything in this executable: the real time
// unless a test set one.
extern "C" __attribute__((visibility("default"))) uint64_t GlimmeraxTestClockMs(void)
{
    if (g_fakeMs >= 0)
        return static_cast<uint64_t>(g_fakeMs);
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

extern "C" __attribute__((visibility("default"))) void GlimmeraxProbeRecord(const char *label, int input, int output,
                                                                            const char *inConn, const char *outConn,
                                                                            unsigned value, const void *block)
{
    g_calls.push_back({label, input, output, inConn, outConn, value});
    // The hook runs before the block is stored, so inside it ProbeBlocks() is one entry shorter
    // than ProbeCalls().
    if (g_callHook)
        g_callHook(g_calls.back());
    // A call without a block still adds an entry, built from an empty null range, so index i means
    // the same call in both lists.
    const auto *values = block ? static_cast<const TValueBlock *>(block)->Values : nullptr;
    g_blocks.emplace_back(values, values ? values + GX_BLOCK_SIZE : nullptr);
}

std::ostream &operator<<(std::ostream &os, const ProbeCall &c)
{
    return os << c.label << ":" << c.input << ":" << c.output << " [" << c.inConn << "][" << c.outConn << "] "
              << c.value;
}

std::vector<ProbeCall> &ProbeCalls()
{
    return g_calls;
}

const std::vector<std::vector<uint16_t>> &ProbeBlocks()
{
    return g_blocks;
}

void ClearProbeCalls()
{
    g_calls.clear();
    g_blocks.clear();
}

void SetProbeCallHook(std::function<void(const ProbeCall &)> hook)
{
    g_callHook = std::move(hook);
}

void DragPort(TConnector *from, TConnector *to, Qt::MouseButton button)
{
    // Ports are painted on their module's panel, which takes the mouse.
    TModule *panel = from->Module();
    // The target is in the coordinates of the panels' parent, then made relative to the source
    // panel, which gets all three events. With panels at (10,10) and (200,50) and the target port
    // at (0,20), target is (208,78) and inFrom is (198,68).
    const QPoint target = to->Module()->pos() + to->pos() + QPoint(8, 8);
    const QPoint inFrom = target - panel->pos();
    QTest::mousePress(panel, button, Qt::NoModifier, from->pos() + QPoint(8, 8));
    QMouseEvent move(QEvent::MouseMove, inFrom, panel->mapToGlobal(inFrom), Qt::NoButton, button, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, button, Qt::NoModifier, inFrom);
}

QString TestAppDir()
{
    // Static, so all tests share one folder, filled on the first call and removed when the process
    // ends.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QDir(dir.path()).mkpath("module");
        for (const QString &folder : {QString(GX_MODULE_DIR), QString(GX_TEST_MODULE_DIR)})
            for (const QFileInfo &fi : QDir(folder).entryInfoList({"*.so"}, QDir::Files))
                QFile::link(fi.absoluteFilePath(), dir.path() + "/module/" + fi.fileName());
        // Not a library at all: skipped without a word.
        QFile junk(dir.path() + "/module/junk_file.so");
        if (junk.open(QIODevice::WriteOnly))
            junk.write("not a library");
    }
    return dir.path();
}

void HostTest::SetUp()
{
    settings = std::make_unique<TGlimmeraxSettings>();
    settings->SetDefaults();
    settings->WriteOnDestroy = false;
    SetGxSettings(settings.get());
    TMessages::SetInteractive(false);
    TMessages::SetSink([this](const QString &caption, const QString &text) { messages << caption + ": " + text; });
    GxRegistry().UnloadAll();
    GxRegistry().Clear();
    TDiscovery discovery(GxRegistry(), TestAppDir());
    discovery.RegisterBuiltIns();
    discovery.DiscoverModuleLibraries();
    desktop = std::make_unique<TDesktopView>(nullptr, nullptr);
    // Drops whatever was recorded during set-up, so a test counts from zero.
    ClearProbeCalls();
}

void HostTest::TearDown()
{
    // The desktop goes before UnloadAll, because its modules' operations live in the libraries
    // being unloaded.
    desktop.reset();
    GxRegistry().UnloadAll();
    GxRegistry().Clear();
    // The sink captured this fixture, so it is replaced before the fixture is destroyed.
    TMessages::SetSink({});
    SetProbeCallHook({});
    SetFakeClockMs(-1);
    // The global pointer is cleared before the object it points to is freed.
    SetGxSettings(nullptr);
    settings.reset();
}

TModule *HostTest::Add(const QString &fileName, const QString &settingsText, int left, int top)
{
    // AddModule takes top before left, the reverse of this helper.
    TModule *m = desktop->AddModule(top, left, true, desktop->NewModuleId(), fileName);
    // A null text skips open, while an empty one still opens the module with "".
    if (!settingsText.isNull())
        m->Ops().open(m->Record(), settingsText.toUtf8().constData());
    return m;
}

std::vector<std::string> HostTest::CallSummary() const
{
    std::vector<std::string> out;
    for (const ProbeCall &c : g_calls)
        out.push_back(c.label + ":" + std::to_string(c.input) + ":" + std::to_string(c.output));
    return out;
}

int main(int argc, char **argv)
{
    // Qt reads this variable while QApplication is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
