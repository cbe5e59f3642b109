// Errors raised inside module libraries (a settings text that is not a number,
// say) reach the host through the exported GlimmeraxReportError and are shown
// like any other error. The main window installs the handler.
#pragma once

#include <QString>

#include <functional>

namespace TErrorReports {
using Handler = std::function<void(const QString &text)>;
// An empty handler restores the fallback (standard error).
void SetHandler(Handler handler);
void Report(const QString &text);
} // namespace TErrorReports
