// The processing pass: from every source module, blocks travel along the wires
// depth-first. Each output's computation works on its own copy of the arriving
// block, held on the stack; nothing is allocated during a pass.
#include <cstring>

#include "TConnector.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "gx_common.h"
#include "shell/TGlimmeraxSettings.h"

void TDesktopView::Pass()
{
    ++passCount_;
    const bool top = !nested_;
    if (top && host_)
        host_->PassStarted();
    const TGlimmeraxSettings *s = GxSettings();
    const bool dataFlow = top && s && s->VisualiseDataFlow;
    const size_t count = modules_.size(); // the list as it stands when the pass starts
    for (size_t k = 0; k < count && k < modules_.size(); ++k) {
        TModule *m = modules_[k];
        switch (m->Kind()) {
        case mkComponent:
            if (auto *nested = static_cast<TDesktopView *>(m->Record()->Data))
                nested->Pass();
            break;
        case mkComponentInput:
            if (!m->Record()->Data) { // on a top-level desktop it sends zeros
                TValueBlock zeros;
                FillBlock(&zeros, 0);
                push(m, 0, zeros, false, dataFlow);
            }
            break;
        default:
            if (m->InputCount() == 0 && m->OutputCount() > 0) {
                TValueBlock scratch;
                FillBlock(&scratch, 0);
                push(m, 0, scratch, false, dataFlow);
            }
            break;
        }
    }
    if (top && host_)
        host_->PassEnded();
}

void TDesktopView::PushOut(TModule *m, int input, int output, const TValueBlock &block)
{
    const TGlimmeraxSettings *s = GxSettings();
    computeOutput(m, input, output, block, !nested_ && s && s->VisualiseDataFlow);
}

void TDesktopView::push(TModule *m, int input, TValueBlock &block, bool noFill, bool dataFlow)
{
    if (m->Kind() == mkLua && m->InputCount() > 0 && !noFill)
        fillUnwiredScriptInputs(m, input, dataFlow);
    const int outputs = m->OutputCount();
    if (outputs > 0) {
        for (int o = 1; o <= outputs; ++o)
            computeOutput(m, input, o, block, dataFlow);
    } else {
        m->Ops().action(m->Record(), input, 0, m->InputConnections().c_str(), "", &block);
    }
}

void TDesktopView::computeOutput(TModule *m, int input, int output, const TValueBlock &block, bool dataFlow)
{
    TValueBlock copy;
    std::memcpy(&copy, &block, sizeof copy);
    const TGxBool sent = m->Ops().action(m->Record(), input, output, m->InputConnections().c_str(),
                                         m->OutputConnections().c_str(), &copy);
    if (!sent)
        return;
    TOutput *out = m->Output(output);
    if (dataFlow) {
        const uint16_t v = static_cast<uint16_t>(AverageRange(&copy, 1, GX_BLOCK_SIZE));
        out->SetValue(v);
        if (TInput *in = out->TargetPort())
            in->SetValue(v);
    }
    if (TModule *target = out->Target())
        push(target, out->TargetInput(), copy, false, dataFlow);
}

// A script module sees every input once per pass: unwired inputs below the
// arriving one, and after the last wired input those above it, get zeros.
void TDesktopView::fillUnwiredScriptInputs(TModule *m, int input, bool dataFlow)
{
    int below = 0;
    int last = 0;
    for (int k = 1; k <= m->InputCount(); ++k) {
        if (!m->Input(k)->Source())
            continue;
        if (k < input)
            below = k;
        last = k;
    }
    TValueBlock zeros;
    for (int k = below + 1; k < input; ++k) {
        FillBlock(&zeros, 0);
        push(m, k, zeros, true, dataFlow);
    }
    if (input == last)
        for (int k = input + 1; k <= m->InputCount(); ++k) {
            FillBlock(&zeros, 0);
            push(m, k, zeros, true, dataFlow);
        }
}
