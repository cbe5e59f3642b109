// The driver page's view of the kernel port driver.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver_files.h"
#include "gx_ports.h"
#include "system_root.h"

// The caller owns status and gets its answer only there; a null status ends the call before the
// driver is looked at.
extern "C" GX_PLATFORM_API void GxPortDriverQuery(const char *root, TGxPortDriverStatus *status)
{
    if (!status)
        return;
    std::memset(status, 0, sizeof *status);
    const gx::ports::TDriverFiles files(gx::ports::RootOrDefault(root));
    // State is filled in before the installation check, so a loaded module can be reported as
    // running together with GX_DRIVER_NOT_INSTALLED.
    status->State = files.Loaded() ? GX_DRIVER_RUNNING : GX_DRIVER_STOPPED;
    if (!files.Installed()) {
        status->LastError = GX_DRIVER_NOT_INSTALLED;
        return;
    }
    std::string path;
    if (!files.ModuleFile(path)) {
        status->LastError = GX_DRIVER_FILE_MISSING;
        return;
    }
    // A path longer than the field is cut, and the text still ends with a null.
    std::snprintf(status->Path, sizeof status->Path, "%s", path.c_str());
}
