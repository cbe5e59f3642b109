// The Lua 5.4 interpreter, loaded at run time and bound by name, so the host
// runs (without script modules) where the library is not installed.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

struct TLuaApi {
    using CFunction = int (*)(lua_State *);
    using Hook = void (*)(lua_State *, lua_Debug *);
    using Alloc = void *(*)(void *, void *, size_t, size_t);

    lua_State *(*newstate)(Alloc, void *) = nullptr;                           // lua_newstate
    Alloc (*getallocf)(lua_State *, void **) = nullptr;                        // lua_getallocf
    void (*close)(lua_State *) = nullptr;                                      // lua_close
    int (*gettop)(lua_State *) = nullptr;                                      // lua_gettop
    void (*settop)(lua_State *, int) = nullptr;                                // lua_settop
    double (*tonumberx)(lua_State *, int, int *) = nullptr;                    // lua_tonumberx
    void (*pushinteger)(lua_State *, long long) = nullptr;                     // lua_pushinteger
    void (*pushcclosure)(lua_State *, CFunction, int) = nullptr;               // lua_pushcclosure
    void (*setglobal)(lua_State *, const char *) = nullptr;                    // lua_setglobal
    int (*loadstring)(lua_State *, const char *) = nullptr;                    // luaL_loadstring
    int (*loadbufferx)(lua_State *, const char *, size_t, const char *, const char *) = nullptr; // luaL_loadbufferx
    int (*pcallk)(lua_State *, int, int, int, intptr_t, void *) = nullptr;     // lua_pcallk
    void (*sethook)(lua_State *, Hook, int, int) = nullptr;                    // lua_sethook
    int (*ref)(lua_State *, int) = nullptr;                                    // luaL_ref
    void (*unref)(lua_State *, int, int) = nullptr;                            // luaL_unref
    int (*rawgeti)(lua_State *, int, long long) = nullptr;                     // lua_rawgeti
    int (*error)(lua_State *, const char *, ...) = nullptr;                    // luaL_error

    // Values of the 5.4 headers (default configuration, as Debian builds it).
    static constexpr int RegistryIndex = -1000000 - 1000;
    static constexpr int MaskCount = 1 << 3;
    static constexpr int NoRef = -2;
    static constexpr int RefNil = -1;
    static constexpr int Ok = 0;

    // Runs the function on top of the stack with no arguments; pops it and
    // anything it left. Answers whether it ran without an error.
    bool Call(lua_State *L) const { const bool ok = pcallk(L, 0, 0, 0, 0, nullptr) == Ok; settop(L, 0); return ok; }
};

namespace LuaLibrary {

inline const char *DefaultName = "liblua5.4.so.0";

// The bound interpreter, loading it on first use; null when the library or one
// of the entry points is missing (why: in *error).
const TLuaApi *Api(QString *error = nullptr);
// Tests: another library name (or a missing one); takes effect at the next Api
// call. Only while no script module exists.
void UseLibrary(const QString &fileName);

} // namespace LuaLibrary
