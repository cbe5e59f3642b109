// Components: a saved XML desktop used as one module, with the "Component input"
// and "Component output" modules that stand for its ports inside it.
#pragma once

#include "engine/TModuleRegistry.h"

class TComponentAdapter : public TModuleAdapter {
public:
    // Makes the kinds mkComponent, mkComponentInput and mkComponentOutput.
    TModuleRecord *Create(TModule &module, const TExternal &entry, TModuleOps &ops) override;
};
