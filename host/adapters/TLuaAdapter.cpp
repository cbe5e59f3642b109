#include "TLuaAdapter.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "LuaLibrary.h"
#include "LuaScriptHeader.h"
#include "THostRecord.h"
#include "engine/GxError.h"
#include "engine/TModule.h"
#include "gx_common.h"
#include "engine/TextLines.h"

namespace {

bool g_chunkCache = true;

struct TLuaRecord : THostRecord {
    using THostRecord::THostRecord;
    ~TLuaRecord() override
    {
        if (L)
            api->close(L);
    }

    const TLuaApi *api = nullptr;
    lua_State *L = nullptr;
    bool initialised = false;
    QByteArray path;
    double output = 0; // what dooutput stored last
    // The compiled script (a registry reference) and the file state it came from.
    int chunk = TLuaApi::NoRef;
    bool chunkKnown = false;
    off_t chunkSize = -1;
    struct timespec chunkTime {};
    int sendChunk = TLuaApi::NoRef; // "dooutput(bridge)"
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

void outOfBudget(lua_State *L, lua_Debug *)
{
    LuaLibrary::Api()->error(L, "the script ran longer than its instruction budget");
}

// Runs the function on top of the stack within the instruction budget.
bool runBudgeted(TLuaRecord &r)
{
    const TLuaApi &a = *r.api;
    a.sethook(r.L, &outOfBudget, TLuaApi::MaskCount, TLuaAdapter::InstructionBudget);
    TLuaRecord *outer = g_running;
    g_running = &r;
    const bool ok = a.Call(r.L);
    g_running = outer;
    a.sethook(r.L, nullptr, 0, 0);
    return ok;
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

// Runs the script file; errors (compiling or running) only end the run.
bool runScript(TLuaRecord &r, const struct stat &st)
{
    const TLuaApi &a = *r.api;
    if (!g_chunkCache) {
        if (a.loadfilex(r.L, r.path.constData(), "t") != TLuaApi::Ok) {
            a.settop(r.L, 0);
            return false;
        }
        return runBudgeted(r);
    }
    if (!sameFile(r, st)) {
        if (r.chunk >= 0)
            a.unref(r.L, TLuaApi::RegistryIndex, r.chunk);
        r.chunk = TLuaApi::NoRef;
        r.chunkKnown = true;
        r.chunkSize = st.st_size;
        r.chunkTime = st.st_mtim;
        if (a.loadfilex(r.L, r.path.constData(), "t") == TLuaApi::Ok)
            r.chunk = a.ref(r.L, TLuaApi::RegistryIndex);
        a.settop(r.L, 0);
    }
    if (r.chunk < 0)
        return false; // this version of the file does not compile
    a.rawgeti(r.L, TLuaApi::RegistryIndex, r.chunk);
    return runBudgeted(r);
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
    runBudgeted(r);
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
    if (r.path.isEmpty() || stat(r.path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return answer ? 1 : 0;
    if (!r.initialised) {
        setGlobal(r, "bridge", 0);
        setGlobal(r, "channel", 0);
        runScript(r, st);
        r.initialised = true;
    }
    if (!run)
        return answer ? 1 : 0;
    setGlobal(r, "connected", processing ? 1 : 0);
    setGlobal(r, "bridge", processing ? AverageRange(block, 1, GX_BLOCK_SIZE) : 0);
    setGlobal(r, "channel", a > outputs ? a : o);
    runScript(r, st);
    if (answer) {
        sendBridge(r);
        double v = r.output;
        if (!(v >= 0)) // negative or not a number
            v = 0;
        v = std::min(v, static_cast<double>(GX_VALUE_MAX));
        FillBlock(block, static_cast<uint16_t>(std::trunc(v)));
    }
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

TModuleRecord *TLuaAdapter::Create(TModule &module, const TExternal &entry, TModuleOps &ops)
{
    QString why;
    const TLuaApi *api = LuaLibrary::Api(&why);
    if (!api)
        throw EGlimmerax(QString("The LUA module \"%1\" cannot be created: %2").arg(entry.FileName, why).toStdString());
    const QString path = entry.Path + entry.FileName;
    QStringList lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        lines = SplitLines(QString::fromUtf8(file.readAll()));
    TLuaHeader header = ParseLuaHeader(lines, entry.FileName);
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
    r->L = api->newstate();
    if (!r->L) {
        delete r;
        throw EGlimmerax(QString("The LUA module \"%1\" cannot be created: out of memory.").arg(entry.FileName)
                             .toStdString());
    }
    api->pushcclosure(r->L, &doOutput, 0);
    api->setglobal(r->L, "dooutput");
    return r;
}
