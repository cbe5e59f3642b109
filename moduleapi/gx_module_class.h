// A module library as one C++ class. Each placed module is one object of the
// class; the record the host reads lives inside it. One macro line writes the
// exported C functions with their exact names and C types:
//
//     class TOr : public gx::TModuleBase { ... };
//     GX_MODULE(TOr, "POR|Logic")            // init create destroy action show hide open save
//     GX_MODULE_SCENES(TOr)                  // openscene savescene (only scene-aware modules)
//     GX_MODULE_KEYBOARD(TOr)                // keyboard (only modules that take keys)
//     GX_MODULE_FINISH(FreeLibraryState)     // finish (only libraries with shared state)
//     GX_MODULE_REMOTE(TOr)                  // remote (only controls the remote page shows)
//
// The class needs a constructor taking the panel handle (`void *hostWindow`) and
// overrides what the module does; everything else keeps the defaults below (no
// settings: show, hide and open do nothing, save writes the empty text).
// destroy calls Hide before it deletes the object, so a settings panel that is
// still shown goes with the module without a destructor of its own.
// GX_MODULE_FINISH(gx::NothingToFinish) exports a finish that does nothing.
//
// No exception leaves an export: one thrown by the module ends that call (an
// action then sends nothing, a save writes the empty text). The first one of
// each call a placed module throws is reported through the host's error report
// ("Exception: the module "Pulse" failed in action: ..."); a module that keeps
// throwing in every pass is not reported again for that call.
//
// Exported names matter: the host offers scenes only to libraries that export
// openscene, so GX_MODULE_SCENES and GX_MODULE_KEYBOARD are separate lines.
//
// Threads and ownership are those of glimmerax_module.h: every call on the
// host's main thread; the object owns the record and whatever it points to.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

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
    // The remote page: what it did to the control, and the control's state.
    virtual void RemoteCommand(const std::string & /*command*/) {}
    virtual std::string RemoteState() { return {}; }

    // The calls whose exceptions the exports report, one bit each.
    enum TCall : unsigned {
        callAction = 1u << 0,
        callShow = 1u << 1,
        callHide = 1u << 2,
        callOpen = 1u << 3,
        callSave = 1u << 4,
        callOpenScene = 1u << 5,
        callSaveScene = 1u << 6,
        callKeyboard = 1u << 7,
        callDestroy = 1u << 8,
        callRemote = 1u << 9,
    };
    // Called inside the export's catch: reports the exception being handled
    // unless this module already reported one from the same call.
    void Fault(TCall call, const char *callName) noexcept
    {
        if (faultsReported_ & call)
            return;
        faultsReported_ |= call;
        ReportModuleFault(frame_.record.Name, callName);
    }
    // Reports the exception being handled (call only inside a catch). Never throws.
    static void ReportModuleFault(const char *moduleName, const char *callName) noexcept
    {
        try {
            std::string what = "unknown exception";
            try {
                throw;
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            ReportError("Exception", std::string("the module \"") + (moduleName ? moduleName : "") +
                                         "\" failed in " + callName + ": " + what);
        } catch (...) {
        }
    }
    // The same where no module object exists (create, finish): the module is
    // named by its descriptor ("POR|Logic" names "OR").
    static void ReportLibraryFault(const char *descriptor, const char *callName) noexcept
    {
        try {
            const std::string text = descriptor && *descriptor ? descriptor + 1 : "";
            ReportModuleFault(text.substr(0, text.find('|')).c_str(), callName);
        } catch (...) {
        }
    }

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

    // Port name lists built at create ("Spectrum 1|Spectrum 2|"): the object keeps
    // the text for the record's life.
    void SetInputNames(std::string names)
    {
        inputNames_ = std::move(names);
        frame_.record.InputNames = inputNames_.c_str();
    }
    void SetOutputNames(std::string names)
    {
        outputNames_ = std::move(names);
        frame_.record.OutputNames = outputNames_.c_str();
    }

    // For modules that take part in scene or program control: the services
    // record, owned by the object, which the host fills after create.
    THostServices &OfferServices()
    {
        frame_.record.Services = &services_;
        return services_;
    }
    // The host filled the services record: it offers scenes and programs.
    bool ServicesPresent() const { return frame_.record.Services && frame_.record.Services->Present; }

private:
    // Standard layout with the record first: a record pointer is a frame pointer.
    struct TFrame {
        TModuleRecord record{};
        TModuleBase *module = nullptr;
    };
    TFrame frame_;
    std::string inputNames_;
    std::string outputNames_;
    THostServices services_{};
    unsigned faultsReported_ = 0;
};

// Writes text into a host buffer the way every save does.
inline int32_t SaveInto(const std::string &text, char *buffer, int32_t maxLen)
{
    return CopyText(text, buffer, maxLen);
}

// A save or savescene: the text that text() builds, or the empty text when
// building it throws (reported once per module as `call`).
template <typename TText>
int32_t SaveGuarded(TModuleBase *module, TModuleBase::TCall call, const char *callName, TText text,
                    char *buffer, int32_t maxLen)
{
    try {
        return SaveInto(text(), buffer, maxLen);
    } catch (...) {
        module->Fault(call, callName);
        return SaveInto(std::string(), buffer, maxLen);
    }
}

// For libraries that export finish without having anything to clean up.
inline void NothingToFinish() {}

} // namespace gx

#define GX_MODULE(Class, Descriptor)                                                                 \
    namespace {                                                                                      \
    [[maybe_unused]] constexpr const char *gxModuleDescriptor = Descriptor; /* named by finish */    \
    }                                                                                                \
    extern "C" {                                                                                     \
    GX_EXPORT int32_t init(char *buffer, int32_t maxLen)                                             \
    {                                                                                                \
        ClockInit();                                                                                 \
        return CopyText(Descriptor, buffer, maxLen);                                                 \
    }                                                                                                \
    GX_EXPORT TModuleRecord *create(void *hostWindow)                                                \
    {                                                                                                \
        try {                                                                                        \
            return (new Class(hostWindow))->Record();                                                \
        } catch (...) {                                                                              \
            static bool reported = false; /* once per library: there is no module yet */             \
            if (!reported) {                                                                         \
                reported = true;                                                                     \
                gx::TModuleBase::ReportLibraryFault(Descriptor, "create");                           \
            }                                                                                        \
            return nullptr;                                                                          \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT void destroy(TModuleRecord *record)                                                    \
    {                                                                                                \
        if (!record)                                                                                 \
            return;                                                                                  \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            module->Hide();                                                                          \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callDestroy, "destroy");                                  \
        }                                                                                            \
        delete module;                                                                               \
    }                                                                                                \
    GX_EXPORT TGxBool action(TModuleRecord *record, int32_t inputIndex, int32_t outputIndex,         \
                             const char *inputConnections, const char *outputConnections,            \
                             TValueBlock *block)                                                     \
    {                                                                                                \
        const gx::TActionCall call{inputIndex, outputIndex, inputConnections, outputConnections,     \
                                   block};                                                           \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            return module->Action(call) ? 1 : 0;                                                     \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callAction, "action");                                    \
            return 0;                                                                                \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT void show(TModuleRecord *record, void *parentWindow)                                   \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            module->Show(parentWindow);                                                              \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callShow, "show");                                        \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT void hide(TModuleRecord *record)                                                       \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            module->Hide();                                                                          \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callHide, "hide");                                        \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT void open(TModuleRecord *record, const char *settingsText)                             \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            if (settingsText)                                                                        \
                module->Open(settingsText);                                                          \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callOpen, "open");                                        \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT int32_t save(TModuleRecord *record, char *buffer, int32_t maxLen)                      \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        return gx::SaveGuarded(module, gx::TModuleBase::callSave, "save",                            \
                               [module] { return module->Save(); }, buffer, maxLen);                 \
    }                                                                                                \
    }

#define GX_MODULE_SCENES(Class)                                                                      \
    extern "C" {                                                                                     \
    GX_EXPORT void openscene(TModuleRecord *record, const char *sceneText, int32_t fadeMs, int32_t)  \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            if (sceneText)                                                                           \
                module->OpenScene(sceneText, fadeMs);                                                \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callOpenScene, "openscene");                              \
        }                                                                                            \
    }                                                                                                \
    GX_EXPORT int32_t savescene(TModuleRecord *record, char *buffer, int32_t maxLen)                 \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        return gx::SaveGuarded(module, gx::TModuleBase::callSaveScene, "savescene",                  \
                               [module] { return module->SaveScene(); }, buffer, maxLen);            \
    }                                                                                                \
    }

#define GX_MODULE_KEYBOARD(Class)                                                                    \
    extern "C" {                                                                                     \
    GX_EXPORT void keyboard(TModuleRecord *record, int32_t virtualKey, int32_t keyData)              \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            module->Keyboard(virtualKey, keyData);                                                   \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callKeyboard, "keyboard");                                \
        }                                                                                            \
    }                                                                                                \
    }

#define GX_MODULE_REMOTE(Class)                                                                      \
    extern "C" {                                                                                     \
    GX_EXPORT int32_t remote(TModuleRecord *record, const char *command, char *buffer, int32_t maxLen) \
    {                                                                                                \
        gx::TModuleBase *module = gx::TModuleBase::Of(record);                                       \
        try {                                                                                        \
            if (command)                                                                             \
                module->RemoteCommand(command);                                                      \
        } catch (...) {                                                                              \
            module->Fault(gx::TModuleBase::callRemote, "remote");                                    \
        }                                                                                            \
        return gx::SaveGuarded(module, gx::TModuleBase::callRemote, "remote",                        \
                               [module] { return module->RemoteState(); }, buffer, maxLen);          \
    }                                                                                                \
    }

// finish: library-wide clean-up after the last destroy.
#define GX_MODULE_FINISH(Function)                                                                   \
    extern "C" {                                                                                     \
    GX_EXPORT void finish(void)                                                                      \
    {                                                                                                \
        try {                                                                                        \
            Function();                                                                              \
        } catch (...) {                                                                              \
            gx::TModuleBase::ReportLibraryFault(gxModuleDescriptor, "finish");                       \
        }                                                                                            \
    }                                                                                                \
    }
