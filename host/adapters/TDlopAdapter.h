// DLOP plug-ins: output plug-ins of the DiscoLitez program used as output
// modules. One light channel per input; a channel's level goes to the plug-in as
// a byte, only when it changes.
#pragma once

#include <QString>

#include "engine/TModuleRegistry.h"

class TDlopAdapter : public TModuleAdapter {
public:
    TModuleRecord *Create(TModule &module, const TExternal &entry, TModuleOps &ops) override;

    // The library file of a registry entry ("laser.dll" in dlop/ is dlop/laser.so).
    static QString LibraryPath(const TExternal &entry);
    // What DLO_datain receives for a level 0..255.
    static int SentValue(int level);
};
