// The calls the test DLOP plug-ins (tests/fixtures/dlop_test.cpp) make to the
// recorder this executable exports.
#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "engine/TModuleRegistry.h"

struct DlopCall {
    std::string call;
    int channel;
    int value;
    bool operator==(const DlopCall &) const = default;
};
std::ostream &operator<<(std::ostream &os, const DlopCall &c);

std::vector<DlopCall> &DlopCalls();

// Registers a test plug-in of GX_TEST_DLOP_DIR ("test_dlop4") as discovery would.
void RegisterTestDlop(const QString &stem);
