/*
 * Glimmerax module interface.
 *
 * The contract between the host and every module library. Plain C: it compiles
 * as C11 and as C++20. Every module library is a shared object that exports the
 * functions below by name with the C calling convention; the host binds them with
 * dlsym() after loading the library with RTLD_NOW | RTLD_LOCAL.
 *
 * Threads: every export and every host callback runs on the host's main thread,
 * one call at a time. A module that runs threads of its own hands their results
 * to `action` through its own synchronised state.
 *
 * Texts are UTF-8, zero-terminated.
 */
#ifndef GLIMMERAX_MODULE_H
#define GLIMMERAX_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 8-bit boolean used across the boundary: 0 = false, anything else = true. */
typedef uint8_t TGxBool;

/* Full scale of a value; "on" signals carry it, "off" signals carry 0. */
#define GX_VALUE_MAX 5119
#define GX_BLOCK_SIZE 1024
/* Size of the buffer the host lends to init, save and savescene (plus the zero). */
#define GX_TEXT_BUFFER 65535

/* One block of values. Positions 1..1024 of the documentation are Values[0..1023]. */
typedef struct TValueBlock {
    uint16_t Values[GX_BLOCK_SIZE];
} TValueBlock;

/* Kinds of module the host knows. */
typedef enum TModuleKind {
    mkPlugin = 0,
    mkComponent = 1,
    mkComponentInput = 2,
    mkComponentOutput = 3,
    mkLua = 4,
    mkDlop = 5
} TModuleKind;

/* Host callbacks. They only record a request; the host serves it after the pass. */
typedef void (*TLoadDesktopProc)(const char *fileName);
typedef void (*TNextSceneProc)(void);
typedef void (*TNextProgramProc)(void);
typedef void (*TSetFadeTimeProc)(int32_t milliseconds);
typedef void (*TSelectProgramProc)(int32_t indexOrOffset, TGxBool absolute);

/*
 * Host-services record: allocated by a module that takes part in scene and
 * program control, freed by its destroy. The host fills it after create.
 */
typedef struct THostServices {
    TGxBool Present;                   /* host sets 1 */
    TNextSceneProc NextScene;
    TNextProgramProc NextProgram;
    TSetFadeTimeProc SetFadeTime;
    TSelectProgramProc *SelectProgram; /* module-owned cell or NULL */
} THostServices;

/*
 * Module record: allocated by create, owned by the module, freed by destroy.
 * The host only reads it, except for LoadDesktop (and the services record).
 * Layout fields: a negative value means "default".
 */
typedef struct TModuleRecord {
    void *HostWindow;          /* QWidget* of the module's panel, as given to create */
    const char *Name;          /* default title; valid for the life of the record */
    TGxBool HasSettings;       /* non-zero: settings icon, show/hide build a panel */
    int32_t Width;             /* preferred panel width; negative = automatic */
    int32_t MinHeight;         /* negative = no minimum */
    int32_t InputsTop;         /* negative = 8 */
    int32_t TitleTop;          /* negative = 8; -1 with inputs = below the input row */
    int32_t OutputsTop;        /* negative = 24 below the title */
    int32_t InputCount;        /* 0..64 */
    int32_t OutputCount;       /* 0..64 */
    const char *InputNames;    /* "name|name|..." port hints, port 1 first */
    const char *OutputNames;
    void *Data;                /* private to the module */
    TLoadDesktopProc LoadDesktop; /* filled by the host after create */
    THostServices *Services;   /* NULL, or a record the host fills after create */
} TModuleRecord;

/*
 * The exports. The first eight are required, the last five optional
 * (openscene and savescene come together).
 *
 * init       once per library at discovery; writes the descriptor ("POR|Logic")
 *            into the host's buffer (maxLen characters plus a zero) and answers
 *            its length. Host owns the buffer.
 * create     each time an instance is placed; hostWindow is the QWidget* of the
 *            instance's panel. Answers a new record owned by the module.
 * destroy    when the instance is removed; frees everything create allocated.
 * action     during processing passes: may change *block; true = the block
 *            travels along the wire of output outputIndex (0 for modules without
 *            outputs, whose answer is ignored). The connection lists and the block
 *            belong to the host and are valid only during the call.
 * show       the settings icon was clicked: build the settings controls as
 *            children of parentWindow (QWidget* of a details window).
 * hide       the details window closes: destroy what show built.
 * open       restore from a settings text (host-owned, valid during the call).
 * save       write the settings text into the host's buffer; answer its length.
 * openscene  recall a scene: sceneText, fade time in ms (0 = at once), reserved 0.
 * savescene  write the scene text into the host's buffer; answer its length.
 * keyboard   every key press and release: Windows virtual-key code and keyData
 *            (bit 31 released, bit 30 auto-repeat).
 * finish     once per library at exit, after the last destroy, before unloading.
 * remote     the remote page's control (main thread, between passes): command,
 *            when not NULL, is what the page did ("1", "0", "2560", "3,1" ...;
 *            host-owned, valid during the call; the module applies it as if the
 *            user had done it on the panel); then the module writes its control's
 *            state into the host's buffer and answers its length.
 */
typedef int32_t (*TInitProc)(char *buffer, int32_t maxLen);
typedef TModuleRecord *(*TCreateProc)(void *hostWindow);
typedef void (*TDestroyProc)(TModuleRecord *record);
typedef TGxBool (*TActionProc)(TModuleRecord *record, int32_t inputIndex, int32_t outputIndex,
                               const char *inputConnections, const char *outputConnections,
                               TValueBlock *block);
typedef void (*TShowProc)(TModuleRecord *record, void *parentWindow);
typedef void (*THideProc)(TModuleRecord *record);
typedef void (*TOpenProc)(TModuleRecord *record, const char *settingsText);
typedef int32_t (*TSaveProc)(TModuleRecord *record, char *buffer, int32_t maxLen);
typedef void (*TOpenSceneProc)(TModuleRecord *record, const char *sceneText, int32_t fadeMs,
                               int32_t reserved);
typedef int32_t (*TSaveSceneProc)(TModuleRecord *record, char *buffer, int32_t maxLen);
typedef void (*TKeyboardProc)(TModuleRecord *record, int32_t virtualKey, int32_t keyData);
typedef void (*TFinishProc)(void);
typedef int32_t (*TRemoteProc)(TModuleRecord *record, const char *command, char *buffer,
                               int32_t maxLen);

#if defined(_WIN32)
#define GX_EXPORT __declspec(dllexport)
#else
#define GX_EXPORT __attribute__((visibility("default")))
#endif

/*
 * Prototypes of the exports, for module sources. Not declared by default: the
 * names open, init and create are also C library names, and a module source that
 * defines them must not pull in <fcntl.h> in the same translation unit.
 */
#ifdef GLIMMERAX_DECLARE_EXPORTS
GX_EXPORT int32_t init(char *buffer, int32_t maxLen);
GX_EXPORT TModuleRecord *create(void *hostWindow);
GX_EXPORT void destroy(TModuleRecord *record);
GX_EXPORT TGxBool action(TModuleRecord *record, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *outputConnections,
                         TValueBlock *block);
GX_EXPORT void show(TModuleRecord *record, void *parentWindow);
GX_EXPORT void hide(TModuleRecord *record);
GX_EXPORT void open(TModuleRecord *record, const char *settingsText);
GX_EXPORT int32_t save(TModuleRecord *record, char *buffer, int32_t maxLen);
GX_EXPORT void openscene(TModuleRecord *record, const char *sceneText, int32_t fadeMs,
                         int32_t reserved);
GX_EXPORT int32_t savescene(TModuleRecord *record, char *buffer, int32_t maxLen);
GX_EXPORT void keyboard(TModuleRecord *record, int32_t virtualKey, int32_t keyData);
GX_EXPORT void finish(void);
GX_EXPORT int32_t remote(TModuleRecord *record, const char *command, char *buffer, int32_t maxLen);
#endif

#ifdef __cplusplus
}
#endif

#endif /* GLIMMERAX_MODULE_H */
