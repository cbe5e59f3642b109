// Loads a module library the way the host does (dlopen RTLD_NOW | RTLD_LOCAL,
// exports bound by name) and drives instances through the exported functions.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "glimmerax_module.h"

#ifndef GX_MODULE_DIR
#error "GX_MODULE_DIR must name the folder of the built module libraries"
#endif

namespace gxtest {

class ModuleLibrary {
public:
    // name: the stem, e.g. "proc_anyof"
    explicit ModuleLibrary(const std::string &name)
    {
        const std::string path = std::string(GX_MODULE_DIR) + "/" + name + ".so";
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error("cannot load " + path + ": " + dlerror());
        init = bind<TInitProc>("init", true);
        create = bind<TCreateProc>("create", true);
        destroy = bind<TDestroyProc>("destroy", true);
        action = bind<TActionProc>("action", true);
        show = bind<TShowProc>("show", true);
        hide = bind<THideProc>("hide", true);
        open = bind<TOpenProc>("open", true);
        save = bind<TSaveProc>("save", true);
        openscene = bind<TOpenSceneProc>("openscene", false);
        savescene = bind<TSaveSceneProc>("savescene", false);
        keyboard = bind<TKeyboardProc>("keyboard", false);
        remote = bind<TRemoteProc>("remote", false);
        finish = bind<TFinishProc>("finish", false);
    }
    ~ModuleLibrary()
    {
        if (finish)
            finish();
        // Kept loaded: Qt-using modules may leave widgets' metadata behind, and the
        // host never unloads before exit either.
    }
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    std::string descriptor() const
    {
        std::vector<char> buf(GX_TEXT_BUFFER + 1);
        const int32_t n = init(buf.data(), GX_TEXT_BUFFER);
        return std::string(buf.data(), static_cast<size_t>(n));
    }

    TInitProc init = nullptr;
    TCreateProc create = nullptr;
    TDestroyProc destroy = nullptr;
    TActionProc action = nullptr;
    TShowProc show = nullptr;
    THideProc hide = nullptr;
    TOpenProc open = nullptr;
    TSaveProc save = nullptr;
    TOpenSceneProc openscene = nullptr;
    TSaveSceneProc savescene = nullptr;
    TKeyboardProc keyboard = nullptr;
    TRemoteProc remote = nullptr;
    TFinishProc finish = nullptr;

private:
    template <typename F>
    F bind(const char *name, bool required)
    {
        void *p = dlsym(handle_, name);
        if (!p && required)
            throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<F>(p);
    }
    void *handle_ = nullptr;
};

// One instance, created on construction and destroyed with the object.
class ModuleInstance {
public:
    explicit ModuleInstance(ModuleLibrary &lib, void *hostWindow = nullptr)
        : lib_(lib), record(lib.create(hostWindow))
    {
    }
    ~ModuleInstance() { lib_.destroy(record); }
    ModuleInstance(const ModuleInstance &) = delete;
    ModuleInstance &operator=(const ModuleInstance &) = delete;

    // Calls action as the host does: returns the answer's low byte as bool.
    bool action(int input, int output, TValueBlock &block, const std::string &inConn = "",
                const std::string &outConn = "")
    {
        return lib_.action(record, input, output, inConn.c_str(), outConn.c_str(), &block) != 0;
    }
    void open(const std::string &settings) { lib_.open(record, settings.c_str()); }
    std::string save()
    {
        std::vector<char> buf(GX_TEXT_BUFFER + 1);
        const int32_t n = lib_.save(record, buf.data(), GX_TEXT_BUFFER);
        return std::string(buf.data(), static_cast<size_t>(n));
    }

    ModuleLibrary &lib_;
    TModuleRecord *record;
};

// Connection list with the given 1-based ports wired out of count ports.
inline std::string Connections(int count, std::initializer_list<int> wired)
{
    std::string s;
    for (int k = 1; k <= count; ++k) {
        bool w = false;
        for (int p : wired)
            w = w || p == k;
        s += w ? "1|" : "|";
    }
    return s;
}

inline TValueBlock Block(uint16_t value)
{
    TValueBlock b;
    for (auto &v : b.Values)
        v = value;
    return b;
}

} // namespace gxtest
