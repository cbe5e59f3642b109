#include "TErrorReports.h"

#include <cstdio>

namespace {
TErrorReports::Handler &CurrentHandler()
{
    static TErrorReports::Handler handler;
    return handler;
}
} // namespace

void TErrorReports::SetHandler(Handler handler)
{
    CurrentHandler() = std::move(handler);
}

void TErrorReports::Report(const QString &text)
{
    if (CurrentHandler())
        CurrentHandler()(text);
    else
        std::fprintf(stderr, "glimmerax: %s\n", qPrintable(text));
}

// Found by the common unit inside each module library (dlsym in the process).
extern "C" __attribute__((visibility("default"))) void GlimmeraxReportError(const char *text)
{
    TErrorReports::Report(QString::fromUtf8(text ? text : ""));
}
