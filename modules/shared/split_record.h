// Split and MiniSplit: one input copied unchanged to every output. They differ
// only in their name, title position and number of outputs.
#pragma once

#include "gx_module_class.h"
#include "gx_module_support.h"

namespace gx::split {

class TSplit : public gx::TModuleBase {
public:
    TSplit(void *hostWindow, const char *name, int titleTop, int outputs) : TModuleBase(hostWindow, name)
    {
        R().MinHeight = 56;
        R().TitleTop = titleTop;
        R().OutputsTop = 32;
        R().InputCount = 1;
        R().OutputCount = outputs;
        R().InputNames = "Spectrum";
        SetOutputNames(gx::RepeatedText("Spectrum", outputs));
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &) override { return true; }
};

} // namespace gx::split
