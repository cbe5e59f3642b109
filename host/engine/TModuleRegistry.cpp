/*
 * Holds one process-wide list of extensions and a table of adapters indexed by kind. Add copies
 * entries in, and Find searches them in order, so the first of two equal names wins. Entries stay
 * listed after UnloadAll, which drops only their libraries and bound operations.
 */
#include "TModuleRegistry.h"

#include <dlfcn.h>

TModuleRegistry &GxRegistry()
{
    static TModuleRegistry registry;
    return registry;
}

bool TModuleRegistry::Add(const TExternal &entry)
{
    if (static_cast<int>(entries_.size()) >= Capacity)
        return false;
    // Growth may move the entries, so a pointer from an earlier Find must not be kept across an
    // Add.
    entries_.push_back(entry);
    return true;
}

const TExternal *TModuleRegistry::Find(const QString &fileName) const
{
    for (const TExternal &e : entries_)
        if (e.FileName == fileName)
            return &e;
    return nullptr;
}

void TModuleRegistry::UnloadAll()
{
    for (TExternal &e : entries_) {
        if (!e.Handle)
            continue;
        // finish is code inside the library, so it has to run before dlclose.
        if (e.Ops.finish)
            e.Ops.finish();
        dlclose(e.Handle);
        e.Handle = nullptr;
        e.Ops = TModuleOps{};
    }
}

void ParseDescriptor(const QString &descriptor, TExternal &entry)
{
    entry.Descriptor = descriptor;
    if (descriptor.isEmpty()) {
        entry.KindLetter = QChar();
        entry.Name.clear();
        entry.Category.clear();
        return;
    }
    entry.KindLetter = descriptor.at(0);
    const QString rest = descriptor.mid(1);
    // Only the first bar splits: "PFade|Colour|Warm" gives the letter P, the name "Fade" and the
    // category "Colour|Warm".
    const qsizetype bar = rest.indexOf('|');
    entry.Name = bar < 0 ? rest : rest.left(bar);
    entry.Category = bar < 0 ? QString() : rest.mid(bar + 1);
    if (entry.Category.isEmpty())
        entry.Category = "Miscellaneous";
}

namespace {
TModuleAdapter *g_adapters[mkDlop + 1] = {};
}

void SetModuleAdapter(TModuleKind kind, TModuleAdapter *adapter)
{
    g_adapters[kind] = adapter;
}

TModuleAdapter *ModuleAdapter(TModuleKind kind)
{
    return kind >= mkPlugin && kind <= mkDlop ? g_adapters[kind] : nullptr;
}

QString TExternal::ReadableKind() const
{
    if (Kind != mkPlugin || KindLetter.isNull())
        return FileName;
    const char *group = KindLetter == 'P' ? "Process" : KindLetter == 'O' ? "Output" : "Input";
    return QString("%1 (%2 \u203a %3)").arg(Name, group, Category);
}
