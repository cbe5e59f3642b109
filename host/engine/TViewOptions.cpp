/*
 * Holds the run's options as one unowned pointer, null until set.
 */
#include "TViewOptions.h"

namespace {
TViewOptions *g_options = nullptr;
}

TViewOptions *GxViewOptions()
{
    return g_options;
}

void SetGxViewOptions(TViewOptions *options)
{
    g_options = options;
}
