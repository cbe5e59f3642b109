// Discovery of extensions at start-up: the two built-in entries, module
// libraries, components, Lua scripts and DLOP plug-ins, in that order, into the
// registry of module files.
#pragma once

#include <QString>

#include <functional>

class TModuleRegistry;

class TDiscovery {
public:
    // appDir: the program's folder (module/, component/, lua/, dlop/ below it).
    TDiscovery(TModuleRegistry &registry, const QString &appDir);

    // Shows progress ("Loading modules:", a file name, "done.") where a splash
    // window wants it.
    std::function<void(const QString &label, const QString &text)> Progress;

    void RegisterBuiltIns();
    void DiscoverModuleLibraries();
    void DiscoverComponents();
    void DiscoverLuaScripts();
    void DiscoverDlops();
    void DiscoverAll();

    // Registry key of a shared object: its stem plus ".dll", so desktop files name
    // modules alike on every platform.
    static QString KeyForLibrary(const QString &fileName);

private:
    void registerFiles(const QStringList &folders, const QStringList &patterns, int kind, const QString &label);
    bool add(const struct TExternal &entry, const QString &file);

    TModuleRegistry &registry_;
    QString appDir_;
};
