/*
 * Keeps one process-wide list of plug-in calls: the exported C function appends to it, and tests
 * reach the same list by reference through DlopCalls after RegisterTestDlop has put a plug-in in
 * the registry.
 */
#include "dlop_recorder.h"

namespace {
std::vector<DlopCall> g_dlopCalls;
} // namespace

extern "C" __attribute__((visibility("default"))) void GlimmeraxDlopRecord(const char *call, int channel, int value)
{
    g_dlopCalls.push_back({call, channel, value});
}

std::ostream &operator<<(std::ostream &os, const DlopCall &c)
{
    return os << c.call << "(" << c.channel << "," << c.value << ")";
}

std::vector<DlopCall> &DlopCalls()
{
    return g_dlopCalls;
}

void RegisterTestDlop(const QString &stem)
{
    TExternal e;
    e.FileName = stem + ".dll";
    e.Path = QStringLiteral(GX_TEST_DLOP_DIR "/");
    e.Kind = mkDlop;
    e.Name = e.FileName;
    GxRegistry().Add(e);
}
