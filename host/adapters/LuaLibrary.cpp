/*
 * Binds the Lua entry points by name into one process-wide table and remembers the outcome, good
 * or bad. Api triggers load on the first request and afterwards answers from the stored result;
 * UseLibrary discards that result, so the next Api call loads again under the new name.
 */
#include "LuaLibrary.h"

#include <QStringList>

#include <dlfcn.h>

namespace LuaLibrary {

namespace {

struct Binding {
    QString fileName = QString::fromLatin1(DefaultName);
    void *handle = nullptr;
    TLuaApi api;
    bool tried = false;
    bool complete = false;
    QString error;

    // Closing the library invalidates the bound pointers, so the table is reset along with the
    // handle; clearing tried is what makes Api load again.
    void release()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
        api = TLuaApi{};
        tried = complete = false;
        error.clear();
    }
    ~Binding() { release(); }
};

Binding &binding()
{
    static Binding b;
    return b;
}

// A missing symbol is collected instead of ending the binding, so one error text can list them
// all.
template <typename F>
bool bind(void *handle, F &slot, const char *name, QStringList &missing)
{
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot)
        missing << name;
    return slot != nullptr;
}

void load(Binding &b)
{
    // Set before the attempt, so a failed load is not repeated: later Api calls answer null with
    // the same stored error.
    b.tried = true;
    b.handle = dlopen(b.fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!b.handle) {
        const char *why = dlerror();
        b.error = QString("The Lua library \"%1\" could not be loaded (%2).").arg(b.fileName, why ? why : "");
        return;
    }
    TLuaApi &a = b.api;
    QStringList missing;
    bind(b.handle, a.newstate, "lua_newstate", missing);
    bind(b.handle, a.getallocf, "lua_getallocf", missing);
    bind(b.handle, a.close, "lua_close", missing);
    bind(b.handle, a.gettop, "lua_gettop", missing);
    bind(b.handle, a.settop, "lua_settop", missing);
    bind(b.handle, a.tonumberx, "lua_tonumberx", missing);
    bind(b.handle, a.pushinteger, "lua_pushinteger", missing);
    bind(b.handle, a.pushcclosure, "lua_pushcclosure", missing);
    bind(b.handle, a.setglobal, "lua_setglobal", missing);
    bind(b.handle, a.loadstring, "luaL_loadstring", missing);
    bind(b.handle, a.loadbufferx, "luaL_loadbufferx", missing);
    bind(b.handle, a.pcallk, "lua_pcallk", missing);
    bind(b.handle, a.sethook, "lua_sethook", missing);
    bind(b.handle, a.ref, "luaL_ref", missing);
    bind(b.handle, a.unref, "luaL_unref", missing);
    bind(b.handle, a.rawgeti, "lua_rawgeti", missing);
    bind(b.handle, a.error, "luaL_error", missing);
    // One missing symbol withholds the whole table, so callers of Api need not test single
    // entries.
    b.complete = missing.isEmpty();
    if (!b.complete)
        b.error = QString("The Lua library \"%1\" lacks %2.").arg(b.fileName, missing.join(", "));
}

} // namespace

const TLuaApi *Api(QString *error)
{
    Binding &b = binding();
    if (!b.tried)
        load(b);
    if (error)
        *error = b.error;
    return b.complete ? &b.api : nullptr;
}

void UseLibrary(const QString &fileName)
{
    Binding &b = binding();
    // A table pointer obtained earlier stays at the same address, but its entries are null until
    // the next load.
    b.release();
    b.fileName = fileName;
}

} // namespace LuaLibrary
