/*
 * Runs a DLOP shared library as a module that has inputs only. Create opens the library, checks
 * its required entry points, initialises it and sets its channels to zero; from then on dlopAction
 * reduces each block to one level and passes on changes. The record owns the library handle. If
 * loading fails, a record without ports or handle stands in, and the operations test InputCount
 * before they use a plug-in pointer.
 */
#include "TDlopAdapter.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "THostRecord.h"
#include "desktop/TModule.h"
#include "gx_common.h"

namespace {

using DlopProc = int32_t (*)();
using DlopName = const char *(*)();
using DlopData = int32_t (*)(int32_t channel, int32_t value);

struct TDlopRecord : THostRecord {
    using THostRecord::THostRecord;
    ~TDlopRecord() override
    {
        // A plug-in that loaded is finished and released, whatever its channel count.
        if (handle) {
            // Must precede dlclose, which may unmap the code that done points to.
            if (done)
                done();
            dlclose(handle);
        }
    }

    void *handle = nullptr;
    DlopProc about = nullptr;
    DlopData datain = nullptr;
    DlopProc done = nullptr;
    std::vector<uint8_t> last; // value last sent, per channel
};

template <typename F>
F sym(void *handle, const char *name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

TGxBool dlopAction(TModuleRecord *record, int32_t a, int32_t, const char *, const char *, TValueBlock *block)
{
    auto &r = *RecordState<TDlopRecord>(record);
    if (r.InputCount <= 0 || a < 1 || a > r.InputCount)
        return 0;
    // An average of 2000 gives level 100, sent as 101; 2019 also gives 100, so it causes no new
    // call.
    const uint8_t level = static_cast<uint8_t>((AverageRange(block, 1, GX_BLOCK_SIZE) / 20) & 0xFF);
    if (level == r.last[a - 1])
        return 0;
    r.last[a - 1] = level;
    r.datain(a, TDlopAdapter::SentValue(level));
    return 0;
}

void dlopShow(TModuleRecord *record, void *)
{
    auto &r = *RecordState<TDlopRecord>(record);
    if (r.InputCount > 0 && r.about)
        r.about();
}

} // namespace

QString TDlopAdapter::LibraryPath(const TExternal &entry)
{
    // Only the last suffix is replaced ("a.b.dll" becomes "a.b.so"), and Path is joined as it is,
    // so it has to bring its own separator.
    return entry.Path + QFileInfo(entry.FileName).completeBaseName() + ".so";
}

int TDlopAdapter::SentValue(int level)
{
    // 1..254 go up by one; full level stays 255, the most a channel takes.
    return level == 0 ? 0 : std::min(level + 1, 255);
}

TModuleRecord *TDlopAdapter::Create(TModule &module, const TExternal &entry, TModuleOps &ops)
{
    HostBaseOps(ops);
    ops.action = &dlopAction;
    ops.show = &dlopShow;

    void *handle = dlopen(QFile::encodeName(LibraryPath(entry)).constData(), RTLD_NOW | RTLD_LOCAL);
    auto getnch = handle ? sym<DlopProc>(handle, "DLO_getnch") : nullptr;
    auto getname = handle ? sym<DlopName>(handle, "DLO_getname") : nullptr;
    auto datain = handle ? sym<DlopData>(handle, "DLO_datain") : nullptr;
    // These three are required; DLO_init, DLO_about and DLO_done may be absent and are tested
    // before use.
    if (handle && (!getnch || !getname || !datain)) {
        dlclose(handle);
        handle = nullptr;
    }
    if (!handle)
        return new TDlopRecord(&module, "DLOP not loaded");

    if (auto init = sym<DlopProc>(handle, "DLO_init"))
        init();
    const char *name = getname();
    auto *r = new TDlopRecord(&module, QString::fromUtf8(name ? name : ""));
    r->handle = handle;
    r->about = sym<DlopProc>(handle, "DLO_about");
    r->datain = datain;
    r->done = sym<DlopProc>(handle, "DLO_done");
    r->HasSettings = 1;
    // The panel holds at most MaxPorts inputs; channels beyond it get no input.
    const int channels = std::min(getnch() & 0xFF, TModule::MaxPorts);
    r->SetPorts(channels, NumberedPortNames("DLOP input ", channels, " status"), 0, std::string());
    // Matches the zeros sent below, so a first block at level 0 sends nothing more.
    r->last.assign(static_cast<size_t>(channels), 0);
    for (int i = 1; i <= channels; ++i)
        datain(i, 0);
    return r;
}
