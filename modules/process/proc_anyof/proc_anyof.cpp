// OR: sends "on" when any wired input is on.
#include "logic_combine.h"

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("POR|Logic", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    return gx::combine::Create(hostWindow, "OR", "OR port ", "OR result status");
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::combine::Destroy(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    return gx::combine::Action(r, inputIndex, inputConnections, block, gx::combine::Rule::Any);
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
