// Registers the adapters of the kinds that are not module libraries, so the
// engine can create components, Lua scripts and DLOP plug-ins. Idempotent.
#pragma once

void RegisterModuleAdapters();
