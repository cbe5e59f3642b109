// AND: sends "on" when every wired input is on.
#include "logic_combine.h"

namespace {

class TAnd : public gx::combine::TCombine {
public:
    explicit TAnd(void *hostWindow)
        : TCombine(hostWindow, "AND", "AND port ", "AND result status", gx::combine::Rule::All)
    {
    }
};

} // namespace

GX_MODULE(TAnd, "PAND|Logic")
