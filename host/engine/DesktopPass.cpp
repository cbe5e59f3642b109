// The processing pass: from every source module, blocks travel along the wires
// depth-first. Each output's computation sees the block as it arrived at the
// module: every output but the last works on a copy of it, held on the stack
// only while that output's blocks travel on; the last output works on the
// arriving block itself, which nobody reads afterwards. A chain of one-output
// modules thus moves a single block from its source to its end. Nothing is
// allocated during a pass.
#include <cstring>

#include "TPatch.h"
#include "gx_common.h"

void TPatch::Pass()
{
    ++passCount_;
    const size_t count = order_.size(); // the list as it stands when the pass starts
    TValueBlock scratch;
    for (size_t k = 0; k < count && k < order_.size(); ++k) {
        const TSlot slot = order_[k];
        const TPatchModule &m = Module(slot);
        switch (m.Kind) {
        case mkComponent:
            if (m.Nested)
                m.Nested->Pass();
            break;
        case mkComponentInput:
            if (!m.Record->Data) { // on a top-level desktop it sends zeros
                FillBlock(&scratch, 0);
                push(slot, 0, scratch, false);
            }
            break;
        default:
            if ((m.InputCount() == 0 || m.RunsEveryPass) && m.OutputCount() > 0) {
                FillBlock(&scratch, 0); // the previous source may have written into it
                push(slot, 0, scratch, false);
            }
            break;
        }
    }
}

void TPatch::PushOut(TSlot slot, int input, int output, const TValueBlock &block)
{
    if (Contains(slot) && output >= 1 && output <= Module(slot).OutputCount())
        computeOutputOnCopy(slot, input, output, block);
}

void TPatch::PushZeros(TSlot slot, int input)
{
    if (!Contains(slot) || input < 1 || input > Module(slot).InputCount())
        return;
    TValueBlock zeros;
    FillBlock(&zeros, 0);
    push(slot, input, zeros, false);
}

// `block` is the caller's and free for this module to use up.
void TPatch::push(TSlot slot, int input, TValueBlock &block, bool noFill)
{
    const TPatchModule &m = Module(slot);
    if (m.Kind == mkLua && m.InputCount() > 0 && !noFill)
        fillUnwiredScriptInputs(slot, input);
    const int outputs = m.OutputCount();
    if (outputs > 0) {
        for (int o = 1; o < outputs; ++o)
            computeOutputOnCopy(slot, input, o, block);
        computeOutput(slot, input, outputs, block);
    } else {
        m.Ops.action(m.Record, input, 0, m.InputConnections.c_str(), "", &block);
    }
}

// Kept out of line: only the levels that copy hold a block on the stack.
__attribute__((noinline)) void TPatch::computeOutputOnCopy(TSlot slot, int input, int output,
                                                           const TValueBlock &block)
{
    TValueBlock copy;
    std::memcpy(&copy, &block, sizeof copy);
    computeOutput(slot, input, output, copy);
}

void TPatch::computeOutput(TSlot slot, int input, int output, TValueBlock &block)
{
    TPatchModule &m = Module(slot);
    const TGxBool sent =
        m.Ops.action(m.Record, input, output, m.InputConnections.c_str(), m.OutputConnections.c_str(), &block);
    if (!sent)
        return;
    const TPortRef target = m.Targets[static_cast<size_t>(output - 1)];
    if (ShowDataFlow) {
        const uint16_t v = static_cast<uint16_t>(AverageRange(&block, 1, GX_BLOCK_SIZE));
        m.OutputValues[static_cast<size_t>(output - 1)] = v;
        if (target.Wired())
            Module(target.Module).InputValues[static_cast<size_t>(target.Port - 1)] = v;
        if (observer_)
            observer_->OutputValue(slot, output, v);
    }
    if (target.Wired())
        push(target.Module, target.Port, block, false);
}

// A script module sees every input once per pass: unwired inputs below the
// arriving one, and after the last wired input those above it, get zeros.
void TPatch::fillUnwiredScriptInputs(TSlot slot, int input)
{
    const TPatchModule &m = Module(slot);
    int below = 0;
    int last = 0;
    for (int k = 1; k <= m.InputCount(); ++k) {
        if (!m.Sources[static_cast<size_t>(k - 1)].Wired())
            continue;
        if (k < input)
            below = k;
        last = k;
    }
    const int inputs = m.InputCount();
    TValueBlock zeros;
    for (int k = below + 1; k < input; ++k) {
        FillBlock(&zeros, 0);
        push(slot, k, zeros, true);
    }
    if (input == last)
        for (int k = input + 1; k <= inputs; ++k) {
            FillBlock(&zeros, 0);
            push(slot, k, zeros, true);
        }
}
