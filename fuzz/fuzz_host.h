// What the desktop fuzz targets share: the host set up once per process as a
// headless run sets it up (offscreen application, settings that write
// nothing, message boxes and module errors dropped, the module libraries of
// the fuzz build), and a fresh desktop for each input.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class TDesktopView;

namespace fuzzhost {

// Once, from LLVMFuzzerInitialize.
void Start(int *argc, char ***argv);
// The input as the readers see a file's bytes.
QString Text(const uint8_t *data, size_t size);
// A desktop that lives for one input and takes its modules with it.
class TScratchDesktop {
public:
    TScratchDesktop();
    ~TScratchDesktop();
    TDesktopView &View() { return *view_; }

private:
    TDesktopView *view_;
};

} // namespace fuzzhost
