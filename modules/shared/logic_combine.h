// OR and AND: eight on/off inputs combined into one result, sent once per pass
// when the highest-numbered wired input receives its block. The two differ only
// in how an unwired input counts and how the states combine.
#pragma once

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace gx::combine {

constexpr int kInputs = 8;

enum class Rule { Any, All };

class TCombine : public gx::TModuleBase {
public:
    TCombine(void *hostWindow, const char *name, const char *portPrefix, const char *resultName, Rule rule)
        : TModuleBase(hostWindow, name), rule_(rule)
    {
        R().MinHeight = 56;
        R().OutputsTop = 32;
        R().InputCount = kInputs;
        R().OutputCount = 1;
        SetInputNames(gx::NumberedText(portPrefix, 1, kInputs, " status"));
        R().OutputNames = resultName;
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input >= 1 && call.input <= kInputs)
            state_[call.input] = BlockIsOn(call.block);
        // An unwired input never turns OR on and never holds AND off.
        const bool all = rule_ == Rule::All;
        int lastWired = 1;
        for (int k = 1; k <= kInputs; ++k) {
            if (gx::PortWired(call.inputConnections, k))
                lastWired = k;
            else
                state_[k] = all;
        }
        if (call.input != lastWired)
            return false;
        bool result = all;
        for (int k = 1; k <= kInputs; ++k)
            result = all ? result && state_[k] : result || state_[k];
        FillBlock(call.block, result ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    Rule rule_;
    bool state_[kInputs + 1] = {};
};

} // namespace gx::combine
