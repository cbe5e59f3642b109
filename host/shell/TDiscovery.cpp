/*
 * Fills the module registry at start-up with two built-in entries and what the program's folders
 * hold. Accepted module libraries stay loaded, because their entries hold function pointers into
 * them. DLOP libraries are opened only to test for one export, and components and scripts are
 * registered by file name without being read. All of them pass through add, which reports a
 * refused entry on standard error and lets the scan go on.
 */
#include "TDiscovery.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdio>
#include <vector>

#include "engine/TModuleRegistry.h"
#include "glimmerax_module.h"

namespace {

QStringList filesIn(const QString &folder, const QStringList &patterns)
{
    QDir dir(folder);
    QStringList out;
    // Files are grouped by pattern and sorted by name within each group, so with "*.gxc" before
    // "*.xml", b.gxc comes ahead of a.xml.
    for (const QString &pattern : patterns)
        for (const QFileInfo &fi : dir.entryInfoList({pattern}, QDir::Files, QDir::Name))
            out << fi.absoluteFilePath();
    return out;
}

// A missing export comes back as a null pointer, so the result must be tested before it is called.
template <typename F>
F sym(void *handle, const char *name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

} // namespace

TDiscovery::TDiscovery(TModuleRegistry &registry, const QString &appDir) : registry_(registry), appDir_(appDir)
{
}

QString TDiscovery::KeyForLibrary(const QString &fileName)
{
    // Only the last suffix is replaced: "in_a.so" becomes "in_a.dll" and "in_a.b.so" becomes
    // "in_a.b.dll".
    return QFileInfo(fileName).completeBaseName() + ".dll";
}

// On false the registry has not taken the entry, so a caller that loaded a library for it still
// has to close the handle.
bool TDiscovery::add(const TExternal &entry, const QString &file)
{
    if (registry_.Add(entry))
        return true;
    std::fprintf(stderr, "glimmerax: too many extensions; %s is not registered\n", qPrintable(file));
    return false;
}

void TDiscovery::RegisterBuiltIns()
{
    // Neither built-in entry has a library behind it: only the key and the kind are set, and the
    // path, handle and operations keep their defaults.
    TExternal in;
    in.FileName = "in_nested.dll";
    in.Kind = mkComponentInput;
    add(in, in.FileName);
    TExternal out;
    out.FileName = "out_nested.dll";
    out.Kind = mkComponentOutput;
    add(out, out.FileName);
}

void TDiscovery::DiscoverModuleLibraries()
{
    if (Progress)
        Progress("Loading modules:", QString());
    // The pattern asks for an underscore in the name, so other shared objects in these folders are
    // not opened in this step.
    QStringList files = filesIn(appDir_, {"*_*.so"}) + filesIn(appDir_ + "/module", {"*_*.so"});
    for (const QString &file : files) {
        const QFileInfo fi(file);
        if (Progress)
            Progress(QString(), fi.fileName() + "...");
        // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
        // RTLD_LOCAL keeps its symbols out of the global scope, which matters as every module
        // exports the same names, such as "create" and "open".
        void *handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue; // not a loadable library
        auto init = sym<TInitProc>(handle, "init");
        if (!init) {
            dlclose(handle);
            continue;
        }
        TExternal e;
        e.FileName = KeyForLibrary(fi.fileName());
        e.Path = fi.absolutePath() + "/";
        e.Kind = mkPlugin;
        e.Handle = handle;
        TModuleOps &ops = e.Ops;
        ops.create = sym<TCreateProc>(handle, "create");
        ops.destroy = sym<TDestroyProc>(handle, "destroy");
        ops.action = sym<TActionProc>(handle, "action");
        ops.show = sym<TShowProc>(handle, "show");
        ops.hide = sym<THideProc>(handle, "hide");
        ops.open = sym<TOpenProc>(handle, "open");
        ops.save = sym<TSaveProc>(handle, "save");
        ops.openscene = sym<TOpenSceneProc>(handle, "openscene");
        ops.savescene = sym<TSaveSceneProc>(handle, "savescene");
        ops.keyboard = sym<TKeyboardProc>(handle, "keyboard");
        ops.finish = sym<TFinishProc>(handle, "finish");
        ops.remote = sym<TRemoteProc>(handle, "remote");
        if (!ops.complete()) {
            // Refused now rather than crashing when an instance is made.
            std::fprintf(stderr, "glimmerax: %s lacks a required export and is not used\n",
                         qPrintable(fi.fileName()));
            dlclose(handle);
            continue;
        }
        std::vector<char> buffer(GX_TEXT_BUFFER + 1, '\0');
        const int32_t n = init(buffer.data(), GX_TEXT_BUFFER);
        // The length comes from the module, so it is clamped: -1 gives an empty text, and a figure
        // above GX_TEXT_BUFFER reads no further than the buffer. The buffer has one zeroed char
        // more than init is told about.
        ParseDescriptor(QString::fromUtf8(buffer.data(), std::clamp(n, 0, GX_TEXT_BUFFER)), e);
        if (!add(e, file)) {
            dlclose(handle);
            continue;
        }
    }
    if (Progress)
        Progress(QString(), "done.");
}

void TDiscovery::registerFiles(const QStringList &folders, const QStringList &patterns, int kind,
                               const QString &label)
{
    if (Progress)
        Progress(label, QString());
    QStringList files;
    for (const QString &folder : folders)
        files += filesIn(folder, patterns);
    for (const QString &file : files) {
        const QFileInfo fi(file);
        if (Progress)
            Progress(QString(), fi.fileName());
        TExternal e;
        // Unlike the libraries, these files keep their real suffix in the key: "fade.lua" stays
        // "fade.lua".
        e.FileName = fi.fileName();
        e.Path = fi.absolutePath() + "/";
        e.Kind = static_cast<TModuleKind>(kind);
        e.Name = fi.fileName();
        add(e, file);
    }
    if (Progress)
        Progress(QString(), "done.");
}

void TDiscovery::DiscoverComponents()
{
    registerFiles({appDir_ + "/component"}, {"*.gxc", "*.xml"}, mkComponent, "Loading components:");
}

void TDiscovery::DiscoverLuaScripts()
{
    registerFiles({appDir_, appDir_ + "/lua"}, {"*.lua"}, mkLua, "Loading LUA plugins:");
}

void TDiscovery::DiscoverDlops()
{
    if (Progress)
        Progress("Loading DLOP plugins:", QString());
    // This pattern also matches module libraries in the program's folder. They are opened a second
    // time and, without the DLOP export, passed over; the dlclose below drops only this extra
    // reference, so they stay loaded.
    const QStringList files = filesIn(appDir_, {"*.so"}) + filesIn(appDir_ + "/dlop", {"*.so"});
    for (const QString &file : files) {
        const QFileInfo fi(file);
        const QString key = KeyForLibrary(fi.fileName());
        // Passed over before dlopen, so the load-time code of these libraries does not run for
        // this test.
        if (key == "bass.dll" || key == "lua.dll" || key == "lualib.dll")
            continue;
        if (Progress)
            Progress(QString(), fi.fileName());
        void *handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        const bool isDlop = dlsym(handle, "DLO_getname") != nullptr;
        dlclose(handle);
        if (!isDlop)
            continue;
        TExternal e;
        e.FileName = key;
        e.Path = fi.absolutePath() + "/";
        e.Kind = mkDlop;
        e.Name = key;
        add(e, file);
    }
    if (Progress)
        Progress(QString(), "done.");
}

void TDiscovery::DiscoverAll()
{
    // The order decides who loses when the registry is full: the built-in entries go in first and
    // DLOP plug-ins are the first to be refused.
    RegisterBuiltIns();
    DiscoverModuleLibraries();
    DiscoverComponents();
    DiscoverLuaScripts();
    DiscoverDlops();
}
