// A module library as one C++ class. Each placed module is one object of the
// class; the record the host reads lives inside it. One macro line writes the
// exported C functions with their exact names and C types:
//
//     class TOr : public gx::TModuleBase { ... };
//     GX_MODULE(TOr, "POR|Logic")            // init create destroy action show hide open save
//     GX_MODULE_SCENES(TOr)                  // openscene savescene (only scene-aware modules)
//     GX_MODULE_KEYBOARD(TOr)                // keyboard (only modules that take keys)
//     GX_MODULE_FINISH(FreeLibraryState)     // finish (only libraries with shared state)
//
// The class needs a constructor taking the panel handle (`void *hostWindow`) and
// overrides what the module does; everything else keeps the defaults below (no
// settings: show, hide and open do nothing, save writes the empty text).
//
// Exported names matter: the host offers scenes only to libraries that export
// openscene, so GX_MODULE_SCENES and GX_MODULE_KEYBOARD are separate lines.
//
// Threads and ownership are those of glimmerax_module.h: every call on the
// host's main thread; the object owns the record and whatever it points to.
#pragma once

#include <cstdint>
#include <string>

#include "glimmerax_module.h"
#include "gx_common.h"

namespace gx {

// One action call as the host makes it. `block` is the host's block, valid only
// during the call; the connection lists are "1|" per wired port, "|" per free one.
struct TActionCall {
    int32_t input;  // 1-based input the block arrived on; 0 for a source's push
    int32_t output; // 1-based output being computed; 0 for modules without outputs
    const char *inputConnections;
    const char *outputConnections;
    TValueBlock *block;
};

class TModuleBase {
public:
    TModuleBase(const TModuleBase &) = delete;
    TModuleBase &operator=(const TModuleBase &) = delete;
    virtual ~TModuleBase() = default;

    // The record the host reads. Its address is the frame's, so the object is
    // found from the record without going through Data (which stays the module's).
    TModuleRecord *Record() { return &frame_.record; }
    static TModuleBase *Of(TModuleRecord *record)
    {
        return reinterpret_cast<TFrame *>(record)->module;
    }

    // true: the block goes out along output call.output's wire.
    virtual bool Action(const TActionCall &call) = 0;
    virtual void Show(void * /*parentWindow*/) {}
    virtual void Hide() {}
    virtual void Open(const char * /*settingsText*/) {}
    virtual std::string Save() { return {}; }
    virtual void OpenScene(const char * /*sceneText*/, int32_t /*fadeMs*/) {}
    virtual std::string SaveScene() { return {}; }
    virtual void Keyboard(int32_t /*virtualKey*/, int32_t /*keyData*/) {}

protected:
    // Every layout field at its default (negative), no ports, no settings. Data
    // points at the object (the module's state); a module without state clears it.
    TModuleBase(void *hostWindow, const char *name)
    {
        TModuleRecord &r = frame_.record;
        r.HostWindow = hostWindow;
        r.Name = name;
        r.HasSettings = 0;
        r.Width = r.MinHeight = r.InputsTop = r.TitleTop = r.OutputsTop = -1;
        r.InputCount = r.OutputCount = 0;
        r.InputNames = "";
        r.OutputNames = "";
        r.Data = this;
        r.LoadDesktop = nullptr;
        r.Services = nullptr;
        frame_.module = this;
    }

    TModuleRecord &R() { return frame_.record; }
    const TModuleRecord &R() const { return frame_.record; }
    void *HostWindow() const { return frame_.record.HostWindow; }

private:
    // Standard layout with the record first: a record pointer is a frame pointer.
    struct TFrame {
        TModuleRecord record{};
        TModuleBase *module = nullptr;
    };
    TFrame frame_;
};

// Writes text into a host buffer the way every save does.
inline int32_t SaveInto(const std::string &text, char *buffer, int32_t maxLen)
{
    return CopyText(text, buffer, maxLen);
}

} // namespace gx

#define GX_MODULE(Class, Descriptor)                                                                 \
    extern "C" {                                                                                     \
    GX_EXPORT int32_t init(char *buffer, int32_t maxLen)                                             \
    {                                                                                                \
        ClockInit();                                                                                 \
        return CopyText(Descriptor, buffer, maxLen);                                                 \
    }                                                                                                \
    GX_EXPORT TModuleRecord *create(void *hostWindow)                                                \
    {                                                                                                \
        return (new Class(hostWindow))->Record();                                                    \
    }                                                                                                \
    GX_EXPORT void destroy(TModuleRecord *record)                                                    \
    {                                                                                                \
        if (record)                                                                                  \
            delete gx::TModuleBase::Of(record);                                                      \
    }                                                                                                \
    GX_EXPORT TGxBool action(TModuleRecord *record, int32_t inputIndex, int32_t outputIndex,         \
                             const char *inputConnections, const char *outputConnections,            \
                             TValueBlock *block)                                                     \
    {                                                                                                \
        return gx::TModuleBase::Of(record)->Action(                                                  \
                   gx::TActionCall{inputIndex, outputIndex, inputConnections, outputConnections,     \
                                   block})                                                           \
                   ? 1                                                                               \
                   : 0;                                                                              \
    }                                                                                                \
    GX_EXPORT void show(TModuleRecord *record, void *parentWindow)                                   \
    {                                                                                                \
        gx::TModuleBase::Of(record)->Show(parentWindow);                                             \
    }                                                                                                \
    GX_EXPORT void hide(TModuleRecord *record)                                                       \
    {                                                                                                \
        gx::TModuleBase::Of(record)->Hide();                                                         \
    }                                                                                                \
    GX_EXPORT void open(TModuleRecord *record, const char *settingsText)                             \
    {                                                                                                \
        if (settingsText)                                                                            \
            gx::TModuleBase::Of(record)->Open(settingsText);                                         \
    }                                                                                                \
    GX_EXPORT int32_t save(TModuleRecord *record, char *buffer, int32_t maxLen)                      \
    {                                                                                                \
        return gx::SaveInto(gx::TModuleBase::Of(record)->Save(), buffer, maxLen);                    \
    }                                                                                                \
    }

#define GX_MODULE_SCENES(Class)                                                                      \
    extern "C" {                                                                                     \
    GX_EXPORT void openscene(TModuleRecord *record, const char *sceneText, int32_t fadeMs, int32_t)  \
    {                                                                                                \
        if (sceneText)                                                                               \
            gx::TModuleBase::Of(record)->OpenScene(sceneText, fadeMs);                               \
    }                                                                                                \
    GX_EXPORT int32_t savescene(TModuleRecord *record, char *buffer, int32_t maxLen)                 \
    {                                                                                                \
        return gx::SaveInto(gx::TModuleBase::Of(record)->SaveScene(), buffer, maxLen);               \
    }                                                                                                \
    }

#define GX_MODULE_KEYBOARD(Class)                                                                    \
    extern "C" {                                                                                     \
    GX_EXPORT void keyboard(TModuleRecord *record, int32_t virtualKey, int32_t keyData)              \
    {                                                                                                \
        gx::TModuleBase::Of(record)->Keyboard(virtualKey, keyData);                                  \
    }                                                                                                \
    }

// finish: library-wide clean-up after the last destroy.
#define GX_MODULE_FINISH(Function)                                                                   \
    extern "C" {                                                                                     \
    GX_EXPORT void finish(void)                                                                      \
    {                                                                                                \
        Function();                                                                                  \
    }                                                                                                \
    }
