#include "TComponentAdapter.h"

#include <QFileInfo>

#include <memory>

#include "THostRecord.h"
#include "engine/GxError.h"
#include "engine/LoadGuard.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "desktop/TDesktopWiring.h"

namespace {

constexpr int kNestedPorts = 32;

// Record of a component: Data is its nested desktop (the pass runs it there).
struct TComponentRecord : THostRecord {
    using THostRecord::THostRecord;
    ~TComponentRecord() override { delete static_cast<TDesktopView *>(Data); }
    TModule *inputModule = nullptr; // first "Component input" inside, or null
};

std::string channelNames(int count)
{
    return NumberedPortNames("Channel ", count, " spectrum");
}

// The highest port number of a kind's ports that carries a wire.
int highestWiredOutput(const TModule *m)
{
    int n = 0;
    if (m)
        for (int o = 1; o <= m->OutputCount(); ++o)
            if (m->Output(o)->Connected())
                n = o;
    return n;
}

int highestWiredInput(const TModule *m)
{
    int n = 0;
    if (m)
        for (int i = 1; i <= m->InputCount(); ++i)
            if (m->Input(i)->Source())
                n = i;
    return n;
}

TModule *firstOfKind(const TDesktopView &desktop, TModuleKind kind)
{
    for (TModule *m : desktop.Modules())
        if (m->Kind() == kind)
            return m;
    return nullptr;
}

// A block arriving on input a enters the nested desktop once: on the call for
// output a, or output 1 when there are fewer outputs, or output 0 when none.
TGxBool componentAction(TModuleRecord *record, int32_t a, int32_t o, const char *, const char *,
                        TValueBlock *block)
{
    if (a <= 0)
        return 1; // leaving through output o
    auto *r = RecordState<TComponentRecord>(record);
    auto *nested = static_cast<TDesktopView *>(r->Data);
    const int outputs = r->OutputCount;
    const bool entry = o == a || (outputs < a && o == (outputs > 0 ? 1 : 0));
    if (entry && nested && r->inputModule && a <= r->inputModule->OutputCount())
        nested->Wiring().PushOut(r->inputModule, 0, a, *block);
    return 0;
}

TGxBool componentInputAction(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *)
{
    return 1;
}

// A block on input k leaves the component that owns this desktop by its output k.
TGxBool componentOutputAction(TModuleRecord *record, int32_t k, int32_t, const char *, const char *,
                              TValueBlock *block)
{
    auto *desktop = static_cast<TDesktopView *>(record->Data);
    if (!desktop)
        return 0;
    auto *component = qobject_cast<TModule *>(desktop->parentWidget());
    if (component && k >= 1 && k <= component->OutputCount())
        component->Desktop()->Wiring().PushOut(component, 0, k, *block);
    return 0;
}

TModuleRecord *createComponent(TModule &module, const TExternal &entry, const TComponentLoader &load)
{
    const QFileInfo file(entry.Path + entry.FileName);
    const QString path = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    LoadGuard::ComponentScope opening(path);
    auto nested = std::make_unique<TDesktopView>(&module, nullptr, true);
    if (!load)
        throw EGlimmerax("Components cannot be read by this program.");
    load(*nested, path);
    nested->hide();
    TModule *input = firstOfKind(*nested, mkComponentInput);
    const int inputs = highestWiredOutput(input);
    const int outputs = highestWiredInput(firstOfKind(*nested, mkComponentOutput));
    auto *r = new TComponentRecord(&module, entry.FileName);
    r->SetPorts(inputs, channelNames(inputs), outputs, channelNames(outputs));
    r->inputModule = input;
    r->Data = nested.release();
    return r;
}

} // namespace

TModuleRecord *TComponentAdapter::Create(TModule &module, const TExternal &entry, TModuleOps &ops)
{
    HostBaseOps(ops);
    // The desktop a port module sits on, when that desktop is a component's.
    TDesktopView *componentDesktop = module.Desktop()->Nested() ? module.Desktop() : nullptr;
    switch (entry.Kind) {
    case mkComponent:
        ops.action = &componentAction;
        return createComponent(module, entry, load_);
    case mkComponentInput: {
        auto *r = new THostRecord(&module, "Component input");
        r->SetPorts(0, std::string(), kNestedPorts, channelNames(kNestedPorts));
        r->Data = componentDesktop;
        ops.action = &componentInputAction;
        return r;
    }
    case mkComponentOutput: {
        auto *r = new THostRecord(&module, "Component output");
        r->SetPorts(kNestedPorts, channelNames(kNestedPorts), 0, std::string());
        r->Data = componentDesktop;
        ops.action = &componentOutputAction;
        return r;
    }
    default:
        throw EGlimmerax("Not a component kind.");
    }
}
