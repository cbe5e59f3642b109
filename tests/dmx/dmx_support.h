// What the DMX tests share: a private home for each test (mailbox, settings),
// the real dmxbridge and the real host as child processes, a program folder of
// the test's own, and a fixture that starts olad with universe 1 patched to the
// Dummy device's output.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ola_daemon.h"

namespace gxtest {

// What EnterPrivateNetwork said at the start of the run.
void SetNetworkNote(const std::string &note);
const std::string &NetworkNote();

// Pumps the Qt event loop until pred holds; false after ms.
bool WaitFor(const std::function<bool()> &pred, int ms = 10000);

// Fresh XDG_RUNTIME_DIR and XDG_CONFIG_HOME for this process and its children.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    QString Config() const { return config_.path(); }
    // Writes values into the settings file of organisation "Glimmerax", application app.
    void Settings(const QString &app, const std::map<QString, QString> &values) const;

private:
    QTemporaryDir runtime_;
    QTemporaryDir config_;
    QByteArray oldRuntime_;
    QByteArray oldConfig_;
};

// A child process whose standard error (and output) is collected.
class Child {
public:
    ~Child(); // SIGTERM when still running
    void Start(const QString &program, const QStringList &arguments);
    QString Output();
    bool WaitForOutput(const QString &text, int ms = 10000);
    // Signals and waits; false when it did not end in time.
    bool End(int signal, int ms = 15000);
    bool WaitForExit(int ms = 15000);
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    int ExitCode() const { return process_.exitCode(); }
    qint64 Pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString output_;
};

// The bridge's receiver, and posting to it as the DMX output module does
// (again while its queue is full, for up to ms).
bool BridgeListening();
bool PostLevel(int channel, int level, int ms = 5000);

// A program folder: a copy of the host and links to every module library (the
// shipped ones and the test fixtures); companions are added by the test.
class ProgramFolder {
public:
    ProgramFolder();
    QString Path() const { return dir_.path(); }
    QString Host() const { return dir_.path() + "/glimmerax"; }
    void LinkBridge();
    // A stand-in companion: logs "started", then every message it receives,
    // into <file>.log, and ends on a close request.
    void FakeCompanion(const QString &file, const QString &className, const QString &title);
    QString Log(const QString &file) const;

private:
    QTemporaryDir dir_;
};

// A desktop file: module lines and wires (output port -> target index, input).
struct TDesktopModule {
    QString file;
    QString settings;
    std::vector<std::pair<int, int>> wires; // one per output: {target, input}, {-1, 0} = none
    int outputs = 0;
};
QString WriteDesktop(const QString &path, const std::vector<TDesktopModule> &modules);

// A test with its own olad: universe 1 is the Dummy device's output, and a
// probe client looks at the universes.
class OlaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The bridge's settings pointing at this test's olad.
    void BridgeSettings(const std::map<QString, QString> &more = {});
    // Levels of universe u (512 slots), or an empty vector.
    std::vector<uint8_t> Universe(unsigned u);
    bool WaitForLevel(unsigned universe, int channel, int level, int ms = 10000);

    std::unique_ptr<PrivateHome> home;
    std::unique_ptr<OlaDaemon> olad;
    std::unique_ptr<OlaProbe> probe;
};

} // namespace gxtest
