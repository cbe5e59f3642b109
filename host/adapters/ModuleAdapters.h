// Registers the adapters of the kinds that are not module libraries, so the
// engine can create components, Lua scripts and DLOP plug-ins. Idempotent. The
// adapters read no file format themselves: the caller hands them the loader of
// component desktops.
#pragma once

#include <QString>

#include <functional>

class TDesktopView;

// Fills a (nested, empty) desktop from a component file; throws as the loaders do.
using TComponentLoader = std::function<void(TDesktopView &desktop, const QString &fileName)>;

void RegisterModuleAdapters(TComponentLoader loadComponent);
