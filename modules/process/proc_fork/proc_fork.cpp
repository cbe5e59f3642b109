// Split: copies its input unchanged to eight outputs.
#include "split_record.h"

namespace {

class TSplitModule : public gx::split::TSplit {
public:
    explicit TSplitModule(void *hostWindow) : TSplit(hostWindow, "Split", 8, 8) {}
};

} // namespace

GX_MODULE(TSplitModule, "PSplit|Panels")
