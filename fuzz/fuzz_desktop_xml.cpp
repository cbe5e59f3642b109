// The XML desktop reader (XML desktops, components, the XML clipboard): any
// bytes either load or stop with the reader's own error.
#include "engine/GxError.h"
#include "fuzz_host.h"
#include "show/DesktopXmlFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhost::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzhost::TScratchDesktop desktop;
    try {
        DesktopXml::LoadDesktopXmlText(desktop.View(), fuzzhost::Text(data, size), DesktopXml::DesktopRoot, false, 0,
                                       0);
    } catch (const EGlimmerax &) {
    }
    return 0;
}
