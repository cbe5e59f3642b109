// Components: a saved XML desktop used as one module, with the "Component input"
// and "Component output" modules that stand for its ports inside it.
#pragma once

#include "ModuleAdapters.h"
#include "engine/TModuleRegistry.h"

class TComponentAdapter : public TModuleAdapter {
public:
    // Makes the kinds mkComponent, mkComponentInput and mkComponentOutput.
    TModuleRecord *Create(TModule &module, const TExternal &entry, TModuleOps &ops) override;
    // How component files are read (handed over at registration).
    void SetLoader(TComponentLoader load) { load_ = std::move(load); }

private:
    TComponentLoader load_;
};
