// The registry of module files: every extension the host knows, filled once at
// start-up by discovery, looked up by the file name that desktops store.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "glimmerax_module.h"

// The operations the engine calls on an instance, whatever its kind. Module
// libraries bind them from their exports; adapters provide their own.
struct TModuleOps {
    TCreateProc create = nullptr;
    TDestroyProc destroy = nullptr;
    TActionProc action = nullptr;
    TShowProc show = nullptr;
    THideProc hide = nullptr;
    TOpenProc open = nullptr;
    TSaveProc save = nullptr;
    TOpenSceneProc openscene = nullptr; // optional
    TSaveSceneProc savescene = nullptr; // optional
    TKeyboardProc keyboard = nullptr;   // optional
    TFinishProc finish = nullptr;       // optional, per library
    TRemoteProc remote = nullptr;       // optional: the remote page's control

    bool complete() const { return create && destroy && action && show && hide && open && save; }
};

struct TExternal {
    QString FileName;      // key as desktops store it, e.g. "proc_anyof.dll"
    QString Path;          // folder, ending in "/"; empty for built-in entries
    TModuleKind Kind = mkPlugin;
    void *Handle = nullptr; // loaded library of a module file
    TModuleOps Ops;         // bound exports (module files)
    QString Descriptor;     // what init answered
    QString Name;           // menu caption from the descriptor
    QString Category;       // menu category ("Miscellaneous" when none)
    QChar KindLetter;       // 'P', 'O', other = input; null when the descriptor is empty

    // What a user reads of the kind: its name and where the menus offer it,
    // "DMX (Output \u203a Hardware)"; the library file is a detail apart.
    QString ReadableKind() const;
    // An input module (Input menu); one with inputs runs every pass (TPatchModule::RunsEveryPass).
    bool IsInputModule() const { return !KindLetter.isNull() && KindLetter != 'P' && KindLetter != 'O'; }
};

class TModuleRegistry {
public:
    static constexpr int Capacity = 1024;

    // Appends an entry; false (and nothing added) when the registry is full.
    bool Add(const TExternal &entry);
    // First entry whose FileName equals name exactly, or null.
    const TExternal *Find(const QString &fileName) const;
    const std::vector<TExternal> &Entries() const { return entries_; }
    // Calls finish of every library that has one and unloads it; at exit.
    void UnloadAll();
    void Clear() { entries_.clear(); }

private:
    std::vector<TExternal> entries_;
};

// The registry of this process (one host per process).
TModuleRegistry &GxRegistry();

// Parses a descriptor "<letter><name>|<category>" into the entry's fields.
void ParseDescriptor(const QString &descriptor, TExternal &entry);

class TModule;

// Creates instances of the kinds that are not module libraries (components, Lua
// scripts, DLOP plug-ins). Each answers a record of the same form and fills ops.
class TModuleAdapter {
public:
    virtual ~TModuleAdapter() = default;
    // Throws EGlimmerax when the instance cannot be made.
    virtual TModuleRecord *Create(TModule &module, const TExternal &entry, TModuleOps &ops) = 0;
};

void SetModuleAdapter(TModuleKind kind, TModuleAdapter *adapter);
TModuleAdapter *ModuleAdapter(TModuleKind kind);
