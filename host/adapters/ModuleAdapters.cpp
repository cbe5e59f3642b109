/*
 * Gives the registry the addresses of three adapters, static so that they outlive the call;
 * calling again registers the same objects and only replaces the component loader.
 */
#include "ModuleAdapters.h"

#include "TComponentAdapter.h"
#include "TDlopAdapter.h"
#include "TLuaAdapter.h"
#include "engine/TModuleRegistry.h"

void RegisterModuleAdapters(TComponentLoader loadComponent)
{
    static TComponentAdapter components;
    components.SetLoader(std::move(loadComponent));
    SetModuleAdapter(mkComponent, &components);
    SetModuleAdapter(mkComponentInput, &components);
    SetModuleAdapter(mkComponentOutput, &components);
    static TLuaAdapter scripts;
    SetModuleAdapter(mkLua, &scripts);
    static TDlopAdapter dlops;
    SetModuleAdapter(mkDlop, &dlops);
}
