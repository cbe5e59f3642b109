// OR: sends "on" when any wired input is on.
#include "logic_combine.h"

namespace {

class TOr : public gx::combine::TCombine {
public:
    explicit TOr(void *hostWindow)
        : TCombine(hostWindow, "OR", "OR port ", "OR result status", gx::combine::Rule::Any)
    {
    }
};

} // namespace

GX_MODULE(TOr, "POR|Logic")
