#include "error_capture.h"

namespace {
std::vector<std::string> g_errors;
}

// Found by the common unit of each module library in the executable's symbols.
extern "C" void GlimmeraxReportError(const char *text)
{
    g_errors.emplace_back(text ? text : "");
}

namespace gxtest {

const std::vector<std::string> &ReportedErrors()
{
    return g_errors;
}

void ClearReportedErrors()
{
    g_errors.clear();
}

} // namespace gxtest
