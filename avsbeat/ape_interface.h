// The AVS effect plug-in interface ("APE") as AVS publishes it: the effect base
// with its virtual operations in AVS's order, and the library's one entry.
// On 64-bit systems window and instance handles are pointers, and the factory
// is answered in a pointer-sized slot.
#pragma once

using HWND = void *;
using HINSTANCE = void *;

class C_RBASE {
public:
    C_RBASE() = default;
    virtual ~C_RBASE() = default;
    // visdata: spectrum and waveform of two channels, 576 values each. Answers 1
    // when the effect wrote fbout (the visualiser then swaps the buffers).
    virtual int render(char visdata[2][2][576], int isBeat, int *framebuffer, int *fbout, int w, int h) = 0;
    virtual HWND conf(HINSTANCE /*hInstance*/, HWND /*hwndParent*/) { return nullptr; }
    virtual char *get_desc() = 0;
    virtual void load_config(unsigned char * /*data*/, int /*len*/) {}
    virtual int save_config(unsigned char * /*data*/) { return 0; }
};

// With a buffer: copies the description into it and answers null; without:
// answers a new effect object.
using TApeFactory = C_RBASE *(*)(char *desc);
using TApeEntry = int (*)(HINSTANCE hDllInstance, char **info, TApeFactory *create);
#define AVS_APE_ENTRY "_AVS_APE_RetrFunc"
