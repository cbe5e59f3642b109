/*
 * Holds the run's options as a plain pointer, null until set.
 */
#include "TShowOptions.h"

namespace {
TShowOptions *g_options = nullptr;
}

TShowOptions *GxShowOptions()
{
    return g_options;
}

void SetGxShowOptions(TShowOptions *options)
{
    g_options = options;
}
