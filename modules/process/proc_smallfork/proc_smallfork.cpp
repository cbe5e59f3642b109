// MiniSplit: copies its input unchanged to three outputs.
#include "split_record.h"

namespace {

class TMiniSplit : public gx::split::TSplit {
public:
    explicit TMiniSplit(void *hostWindow) : TSplit(hostWindow, "MiniSplit", 64, 3) {} // title below the ports
};

} // namespace

GX_MODULE(TMiniSplit, "PMiniSplit|Panels")
