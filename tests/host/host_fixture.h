// Shared set-up for tests that run the real host in-process: a QApplication
// (offscreen), a settings object that writes nothing, a program folder whose
// module/ holds the built module libraries and the probe libraries, and a
// recorder for the calls probe modules get.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "shell/TGlimmeraxSettings.h"

struct ProbeCall {
    std::string label;
    int input;
    int output;
    std::string inConn;
    std::string outConn;
    unsigned value;
    bool operator==(const ProbeCall &) const = default;
};
std::ostream &operator<<(std::ostream &os, const ProbeCall &c);

// Calls recorded since the last ClearProbeCalls.
std::vector<ProbeCall> &ProbeCalls();
// The block each of those calls got, position by position (empty for calls
// without one), parallel to ProbeCalls().
const std::vector<std::vector<uint16_t>> &ProbeBlocks();
void ClearProbeCalls();
// Called with every call recorded, as it happens (empty: none).
void SetProbeCallHook(std::function<void(const ProbeCall &)> hook);

// Fixes the common unit's clock at ms (after ClockInit); -1 = real time again.
void SetFakeClockMs(int64_t ms);

// Presses on port `from`, moves and releases over port `to`, as a user's drag.
void DragPort(TConnector *from, TConnector *to, Qt::MouseButton button = Qt::LeftButton);

// A program folder for the host: module/ links to every built module and probe.
QString TestAppDir();

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a module and opens it with a settings text.
    TModule *Add(const QString &fileName, const QString &settings = QString(), int left = 10, int top = 10);
    // Labels of the calls, "label:in:out" each.
    std::vector<std::string> CallSummary() const;

    std::unique_ptr<TGlimmeraxSettings> settings;
    std::unique_ptr<TDesktopView> desktop;
    QStringList messages; // message boxes, "caption: text"
};
