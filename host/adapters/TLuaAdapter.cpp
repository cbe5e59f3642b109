#include "TLuaAdapter.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "LuaLibrary.h"
#include "TLuaLimits.h"
#include "LuaScriptHeader.h"
#include "THostRecord.h"
#include "engine/GxError.h"
#include "engine/TErrorReports.h"
#include "desktop/TModule.h"
#include "gx_common.h"
#include "engine/TextLines.h"
#include "engine/RegularFile.h"

namespace {

bool g_chunkCache = true;
int g_timeLimitMs = TLuaAdapter::DefaultTimeLimitMs;
int g_memoryLimitMiB = TLuaAdapter::DefaultMemoryLimitMiB;

struct TLuaRecord : THostRecord {
    using THostRecord::THostRecord;
    ~TLuaRecord() override
    {
        if (L)
            api->close(L);
    }

    const TLuaApi *api = nullptr;
    TLuaLimits limits; // the allocator's state: lives as long as L
    lua_State *L = nullptr;
    bool initialised = false;
    QString fileName;
    QByteArray path;
    double output = 0; // what dooutput stored last
    uint16_t sent = 0; // the value sent last, held while suspended
    // The compiled script (a registry reference) and the file state it came from.
    int chunk = TLuaApi::NoRef;
    bool chunkKnown = false;
    off_t chunkSize = -1;
    struct timespec chunkTime {};
    int sendChunk = TLuaApi::NoRef; // "dooutput(bridge)"
    // Runs of the script that ran out of time, one after the other; at
    // TLuaAdapter::SuspendAfter the module is suspended until its file changes.
    int overruns = 0;
    bool suspended = false;
    off_t suspendedSize = -1;
    struct timespec suspendedTime {};
    bool resetPending = false; // the state ran out of memory: a new one after this call
    bool memoryReported = false;
    QString fileProblem; // the refusal of the file reported last
};

TLuaRecord *g_running = nullptr; // the module whose script runs now

int doOutput(lua_State *L)
{
    const TLuaApi *api = LuaLibrary::Api();
    const int n = api->gettop(L);
    if (g_running)
        g_running->output = n > 0 ? api->tonumberx(L, n, nullptr) : 0;
    return 0;
}

// A fresh state with dooutput; false when even that cannot be had.
bool makeState(TLuaRecord &r)
{
    r.L = r.api->newstate(&TLuaLimits::Allocate, &r.limits);
    if (!r.L)
        return false;
    r.api->pushcclosure(r.L, &doOutput, 0);
    r.api->setglobal(r.L, "dooutput");
    return true;
}

// After a run that hit the memory cap: the globals it built go, the script
// starts over in a new state.
void resetState(TLuaRecord &r)
{
    r.resetPending = false;
    r.api->close(r.L);
    r.L = nullptr;
    r.chunk = r.sendChunk = TLuaApi::NoRef;
    r.chunkKnown = false;
    r.initialised = false;
    makeState(r);
}

// Runs the function on top of the stack within the limits.
TLuaLimits::Overrun runLimited(TLuaRecord &r)
{
    const TLuaApi &a = *r.api;
    a.sethook(r.L, &TLuaLimits::Hook, TLuaApi::MaskCount, TLuaLimits::HookInterval);
    TLuaRecord *outer = g_running;
    g_running = &r;
    r.limits.Begin(int64_t(g_timeLimitMs) * 1000000, size_t(g_memoryLimitMiB) << 20, TLuaAdapter::InstructionBudget);
    a.Call(r.L);
    r.limits.End();
    g_running = outer;
    a.sethook(r.L, nullptr, 0, 0);
    const TLuaLimits::Overrun overrun = r.limits.LastOverrun();
    if (overrun == TLuaLimits::Overrun::Memory) {
        r.resetPending = true;
        if (!r.memoryReported)
            TErrorReports::Report(QString("The LUA module \"%1\" used more than its %2 MB of memory; its script "
                                          "starts over.")
                                      .arg(r.fileName)
                                      .arg(g_memoryLimitMiB));
        r.memoryReported = true;
    }
    return overrun;
}

void setGlobal(TLuaRecord &r, const char *name, long long value)
{
    r.api->pushinteger(r.L, value);
    r.api->setglobal(r.L, name);
}

bool sameFile(const TLuaRecord &r, const struct stat &st)
{
    return r.chunkKnown && r.chunkSize == st.st_size && r.chunkTime.tv_sec == st.st_mtim.tv_sec
           && r.chunkTime.tv_nsec == st.st_mtim.tv_nsec;
}

void reportFileProblem(TLuaRecord &r, const QString &problem)
{
    if (problem != r.fileProblem)
        TErrorReports::Report(QString("The LUA module \"%1\" does not run: %2").arg(r.fileName, problem));
    r.fileProblem = problem;
}

// Reads and compiles the script, leaving the chunk on the stack; false when the
// file is refused or does not compile.
bool loadScript(TLuaRecord &r)
{
    QByteArray text;
    try {
        text = RegularFile::Read(QFile::decodeName(r.path), RegularFile::ScriptFileLimit);
    } catch (const EGlimmerax &e) {
        reportFileProblem(r, QString::fromStdString(e.what()));
        return false;
    }
    r.fileProblem.clear();
    const QByteArray chunkName = "@" + r.path;
    if (r.api->loadbufferx(r.L, text.constData(), size_t(text.size()), chunkName.constData(), "t") != TLuaApi::Ok) {
        r.api->settop(r.L, 0);
        return false;
    }
    return true;
}

// Runs the script file; errors (reading, compiling or running) only end the run.
void runScript(TLuaRecord &r, const struct stat &st)
{
    const TLuaApi &a = *r.api;
    if (!g_chunkCache) {
        if (loadScript(r))
            runLimited(r);
        return;
    }
    if (!sameFile(r, st)) {
        if (r.chunk >= 0)
            a.unref(r.L, TLuaApi::RegistryIndex, r.chunk);
        r.chunk = TLuaApi::NoRef;
        r.chunkKnown = true;
        r.chunkSize = st.st_size;
        r.chunkTime = st.st_mtim;
        if (loadScript(r))
            r.chunk = a.ref(r.L, TLuaApi::RegistryIndex);
        a.settop(r.L, 0);
    }
    if (r.chunk < 0)
        return; // this version of the file is refused or does not compile
    a.rawgeti(r.L, TLuaApi::RegistryIndex, r.chunk);
    if (runLimited(r) != TLuaLimits::Overrun::Time) {
        r.overruns = 0;
        return;
    }
    if (++r.overruns < TLuaAdapter::SuspendAfter)
        return;
    r.suspended = true;
    r.suspendedSize = st.st_size;
    r.suspendedTime = st.st_mtim;
    TErrorReports::Report(QString("The LUA module \"%1\" is suspended: its script ran longer than %2 ms %3 times "
                                  "in a row. It runs again when the file changes.")
                              .arg(r.fileName)
                              .arg(g_timeLimitMs)
                              .arg(TLuaAdapter::SuspendAfter));
}

// A suspended module wakes up when its file changes.
bool stillSuspended(TLuaRecord &r, const struct stat &st)
{
    if (!r.suspended)
        return false;
    if (r.suspendedSize == st.st_size && r.suspendedTime.tv_sec == st.st_mtim.tv_sec
        && r.suspendedTime.tv_nsec == st.st_mtim.tv_nsec)
        return true;
    r.suspended = false;
    r.overruns = 0;
    return false;
}

void sendBridge(TLuaRecord &r)
{
    const TLuaApi &a = *r.api;
    if (r.sendChunk == TLuaApi::NoRef) {
        if (a.loadstring(r.L, "dooutput(bridge)") != TLuaApi::Ok) {
            a.settop(r.L, 0);
            return;
        }
        r.sendChunk = a.ref(r.L, TLuaApi::RegistryIndex);
    }
    a.rawgeti(r.L, TLuaApi::RegistryIndex, r.sendChunk);
    runLimited(r);
}

int wiredInputs(const char *inConn)
{
    int n = 0;
    bool entry = false;
    for (const char *p = inConn ? inConn : ""; *p; ++p) {
        if (*p == '|') {
            n += entry ? 1 : 0;
            entry = false;
        } else {
            entry = true;
        }
    }
    return n + (entry ? 1 : 0);
}

TGxBool luaAction(TModuleRecord *record, int32_t a, int32_t o, const char *inConn, const char *,
                  TValueBlock *block)
{
    auto &r = *RecordState<TLuaRecord>(record);
    const int inputs = r.InputCount;
    const int outputs = r.OutputCount;
    if (inputs + outputs < 1)
        return 0;
    bool run = a == o || (a > outputs && o <= 1);
    bool answer = run && a <= outputs;
    bool processing = true;
    if (!run) {
        processing = false;
        // A source push computes every output; outputs above the input count are
        // computed when the block arrives on the last wired input.
        if (wiredInputs(inConn) == a && o > inputs)
            run = answer = true;
    }
    struct stat st;
    if (r.path.isEmpty() || !r.L || stat(r.path.constData(), &st) != 0)
        return answer ? 1 : 0;
    if (!S_ISREG(st.st_mode) || st.st_size > RegularFile::ScriptFileLimit) {
        reportFileProblem(r, S_ISREG(st.st_mode) ? "the file is too large." : "it is not a regular file.");
        return answer ? 1 : 0;
    }
    if (stillSuspended(r, st)) {
        if (answer)
            FillBlock(block, r.sent);
        return answer ? 1 : 0;
    }
    if (!r.initialised) {
        setGlobal(r, "bridge", 0);
        setGlobal(r, "channel", 0);
        runScript(r, st);
        r.initialised = true;
    }
    if (run) {
        setGlobal(r, "connected", processing ? 1 : 0);
        setGlobal(r, "bridge", processing ? AverageRange(block, 1, GX_BLOCK_SIZE) : 0);
        setGlobal(r, "channel", a > outputs ? a : o);
        runScript(r, st);
    }
    if (run && answer) {
        sendBridge(r);
        double v = r.output;
        if (!(v >= 0)) // negative or not a number
            v = 0;
        v = std::min(v, static_cast<double>(GX_VALUE_MAX));
        r.sent = static_cast<uint16_t>(std::trunc(v));
        FillBlock(block, r.sent);
    }
    if (r.resetPending)
        resetState(r);
    return answer ? 1 : 0;
}

std::string portNames(const QStringList &names)
{
    std::string out;
    for (const QString &n : names)
        out += n.toStdString() + "|";
    return out;
}

} // namespace

void TLuaAdapter::SetChunkCache(bool on)
{
    g_chunkCache = on;
}

void TLuaAdapter::SetLimits(int timeLimitMs, int memoryLimitMiB)
{
    g_timeLimitMs = timeLimitMs;
    g_memoryLimitMiB = memoryLimitMiB;
}

TModuleRecord *TLuaAdapter::Create(TModule &module, const TExternal &entry, TModuleOps &ops)
{
    QString why;
    const TLuaApi *api = LuaLibrary::Api(&why);
    if (!api)
        throw EGlimmerax(QString("The LUA module \"%1\" cannot be created: %2").arg(entry.FileName, why).toStdString());
    const QString path = entry.Path + entry.FileName;
    QStringList lines;
    QString refused;
    try {
        lines = SplitLines(QString::fromUtf8(RegularFile::Read(path, RegularFile::ScriptFileLimit)));
    } catch (const EFOpenError &e) {
        if (QFileInfo::exists(path))
            refused = QString::fromStdString(e.what());
    }
    TLuaHeader header = ParseLuaHeader(lines, entry.FileName);
    if (!refused.isEmpty()) // not the script's fault: say why it cannot be read
        header.message = refused;
    if (!header.message.isEmpty()) {
        TMessages::Show(header.caption, header.message, header.icon);
        header.inputs.clear();
        header.outputs.clear();
    }
    const QStringList inputs = header.inputs.mid(0, TModule::MaxPorts);
    const QStringList outputs = header.outputs.mid(0, TModule::MaxPorts);

    HostBaseOps(ops);
    ops.action = &luaAction;
    auto *r = new TLuaRecord(&module, entry.FileName);
    r->SetPorts(inputs.size(), portNames(inputs), outputs.size(), portNames(outputs));
    r->api = api;
    r->path = QFile::encodeName(path);
    r->fileName = entry.FileName;
    if (!makeState(*r)) {
        delete r;
        throw EGlimmerax(QString("The LUA module \"%1\" cannot be created: out of memory.").arg(entry.FileName)
                             .toStdString());
    }
    return r;
}
