// Errors that module libraries report through the common unit (ReportError)
// land here instead of on standard error, so tests can check them.
#pragma once

#include <string>
#include <vector>

namespace gxtest {

// Every reported text since the last ClearReportedErrors, oldest first.
const std::vector<std::string> &ReportedErrors();
void ClearReportedErrors();

} // namespace gxtest
