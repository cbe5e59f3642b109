// Bounds on one load: a desktop file, a paste, or a component with everything
// nested in it. Components that do not loop can still multiply (a file holding
// twelve copies of the next, five deep), so one load may create only so many
// modules; it also gives up when a stop is requested.
#pragma once

#include <QString>
#include <QStringList>

namespace LoadGuard {

constexpr int DefaultModuleLimit = 100000;
void SetModuleLimit(int limit);
int ModuleLimit();

// Open while a loader runs; scopes nest, the outermost one starts the count.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// Before a module of a load is created. Throws EGlimmerax, naming the
// component chain, when the load has created as many modules as it may, and
// StopRequest::EStopped when a stop was requested.
void CountModule();
// Modules created by the load that is open (0 outside one).
int ModulesCounted();

// Open while a component file is read. Throws EGlimmerax when the file is being
// read already further out: a component that contains itself.
class ComponentScope {
public:
    explicit ComponentScope(const QString &path);
    ~ComponentScope();
    ComponentScope(const ComponentScope &) = delete;
    ComponentScope &operator=(const ComponentScope &) = delete;
};
// File names of the component files being read, outermost first.
QStringList ComponentChain();

} // namespace LoadGuard
