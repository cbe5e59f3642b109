/*
 * Gives the DMX tests their environment: redirected XDG directories, child processes with
 * collected output, a program folder, desktop files and a running olad with a probe. Conditions
 * are polled through WaitFor, which keeps the Qt event loop turning meanwhile. Environment
 * variables belong to the whole process and a child takes its copy when it starts, so a
 * PrivateHome has to exist before the programs that should see it. OlaTest keeps to that order by
 * creating the home first and dropping it last.
 */
#include "dmx_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <csignal>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

namespace gxtest {

namespace {
std::string g_networkNote;
namespace bridge = gx::dmxbridge;
} // namespace

void SetNetworkNote(const std::string &note)
{
    g_networkNote = note;
}

const std::string &NetworkNote()
{
    return g_networkNote;
}

bool WaitFor(const std::function<bool()> &pred, int ms)
{
    // The condition is tested before the deadline, so it runs at least once even with ms 0. A
    // condition that is never true turns the call into a pause that still serves events.
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

PrivateHome::PrivateHome()
{
    chmod(runtime_.path().toLocal8Bit().constData(), 0700);
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
}

PrivateHome::~PrivateHome()
{
    // The variables are put back before the members are destroyed, so they no longer name the
    // temporary directories when those are removed.
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

void PrivateHome::Settings(const QString &app, const std::map<QString, QString> &values) const
{
    QSettings q(config_.path() + "/Glimmerax/" + app + ".conf", QSettings::IniFormat);
    for (const auto &[key, value] : values)
        q.setValue(key, value);
    q.sync();
}

Child::~Child()
{
    if (Running())
        End(SIGTERM, 5000);
    // A child that outlasts SIGTERM by five seconds is killed, so a failed test leaves no process
    // behind for the next one.
    if (Running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void Child::Start(const QString &program, const QStringList &arguments)
{
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, arguments);
    process_.waitForStarted(10000);
}

QString Child::Output()
{
    // readAll hands over only what is new, so it is added to what came before. WaitForOutput
    // therefore also finds text printed before it was called.
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
}

bool Child::WaitForOutput(const QString &text, int ms)
{
    return WaitFor([&] { return Output().contains(text); }, ms);
}

bool Child::End(int signal, int ms)
{
    // Besides saving the wait, this keeps a process id of 0 away from kill, which would signal the
    // test's own process group.
    if (!Running())
        return true;
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    return WaitForExit(ms);
}

bool Child::WaitForExit(int ms)
{
    // waitForFinished returns false for a process that has already ended, so Running is asked
    // first.
    const bool ended = WaitFor([&] { return !Running() || process_.waitForFinished(10); }, ms);
    Output();
    return ended;
}

bool BridgeListening()
{
    const std::string title = bridge::kBridgeTitle;
    return gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title);
}

bool PostLevel(int channel, int level, int ms)
{
    const gx::mailbox::TMessage m{bridge::kLevelMessage, 0, bridge::Pack(channel, level)};
    return WaitFor([&] { return gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle, m); }, ms);
}

ProgramFolder::ProgramFolder()
{
    // A copy, because /proc/self/exe of a symlinked host would resolve to GX_BIN_DIR instead of
    // this folder.
    QFile::copy(QString(GX_BIN_DIR) + "/glimmerax", Host());
    QDir(Path()).mkpath("module");
    // QFile::link does not overwrite, so if both folders hold the same file name, the link from
    // GX_MODULE_DIR stays.
    for (const QString &folder : {QString(GX_MODULE_DIR), QString(GX_TEST_MODULE_DIR)})
        for (const QFileInfo &fi : QDir(folder).entryInfoList({"*.so"}, QDir::Files))
            QFile::link(fi.absoluteFilePath(), Path() + "/module/" + fi.fileName());
}

void ProgramFolder::LinkBridge()
{
    QFile::link(QString(GX_BIN_DIR) + "/dmxbridge", Path() + "/dmxbridge");
}

void ProgramFolder::FakeCompanion(const QString &file, const QString &className, const QString &title)
{
    const QString script = Path() + "/" + file;
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // exec lets the listener take over the shell's process id, so a signal sent to the companion
    // reaches it directly. The log is appended to, one "started" per launch.
    f.write(QString("#!/bin/sh\necho started >> '%1.log'\nexec '%2/glimmerax-mailbox' listen --class '%3' "
                    "--title '%4' >> '%1.log' 2>&1\n")
                .arg(script, GX_BIN_DIR, className, title)
                .toLocal8Bit());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString ProgramFolder::Log(const QString &file) const
{
    QFile f(Path() + "/" + file + ".log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QString WriteDesktop(const QString &path, const std::vector<TDesktopModule> &modules)
{
    QString text = "Glimmerax|1.0\r\n" + QString::number(modules.size()) + "\r\n";
    int id = 1001;
    int left = 20;
    // The first module gets left 20 and id 1001, the second 140 and 1002.
    for (const TDesktopModule &m : modules) {
        text += QString("%1|20|%2|%3|||,||%4\r\n").arg(m.file).arg(left).arg(id++).arg(m.settings);
        left += 120;
    }
    for (const TDesktopModule &m : modules) {
        text += QString::number(m.outputs) + "\r\n";
        // outputs sets the number of lines, not wires: with outputs 2 and wires {{1, 0}} the lines
        // are "2", "1|0" and an empty one.
        for (int k = 0; k < m.outputs; ++k) {
            const bool wired = k < static_cast<int>(m.wires.size()) && m.wires[k].first >= 0;
            text += wired ? QString("%1|%2\r\n").arg(m.wires[k].first).arg(m.wires[k].second) : QString("\r\n");
        }
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toLocal8Bit());
    return path;
}

void OlaTest::SetUp()
{
    home = std::make_unique<PrivateHome>();
    olad = std::make_unique<OlaDaemon>();
    if (!olad->Start()) {
        if (!olad->Available())
            GTEST_SKIP() << "olad cannot run on this machine: " << olad->Reason();
        FAIL() << "olad did not start: " << olad->Reason();
    }
    probe = std::make_unique<OlaProbe>(olad->Port());
    ASSERT_TRUE(probe->Connect()) << olad->LogTail();
    // The Dummy device's plug-in may still be loading when olad first answers.
    ASSERT_TRUE(WaitFor([&] { return probe->Patch(1, 0, true, 1); }, 10000)) << olad->LogTail();
    RecordProperty("network", NetworkNote());
}

void OlaTest::TearDown()
{
    // GoogleTest calls this after a skipped or failed SetUp too, when probe may still be null;
    // reset allows that.
    probe.reset();
    olad.reset();
    home.reset();
}

void OlaTest::BridgeSettings(const std::map<QString, QString> &more)
{
    // Entries in more are assigned later, so a test can override OlaPort.
    std::map<QString, QString> values{{"OlaPort", QString::number(olad->Port())}};
    for (const auto &[k, v] : more)
        values[k] = v;
    home->Settings("DmxBridge", values);
}

std::vector<uint8_t> OlaTest::Universe(unsigned u)
{
    std::vector<uint8_t> levels;
    if (!probe->Fetch(u, levels))
        levels.clear();
    return levels;
}

bool OlaTest::WaitForLevel(unsigned universe, int channel, int level, int ms)
{
    return WaitFor(
        [&] {
            // channel counts from 0. A failed fetch gives an empty vector, which the size check
            // treats as not there yet, so waiting for level 0 cannot succeed by mistake.
            const std::vector<uint8_t> levels = Universe(universe);
            return levels.size() > static_cast<size_t>(channel) && levels[channel] == level;
        },
        ms);
}

} // namespace gxtest
