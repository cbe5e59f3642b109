// The desktop text reader (.gxd files, the text clipboard): any bytes either
// load or stop with the reader's own error, and nothing else happens.
#include "engine/GxError.h"
#include "fuzz_host.h"
#include "show/DesktopTextFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhost::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzhost::TScratchDesktop desktop;
    try {
        DesktopText::LoadDesktopFromText(desktop.View(), fuzzhost::Text(data, size));
    } catch (const EGlimmerax &) {
        // a refused file: what the document shows the user
    }
    return 0;
}
