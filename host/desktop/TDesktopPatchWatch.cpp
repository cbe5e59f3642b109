/*
 * Looks up the panels and ports that a patch report names by slot and number, and passes the
 * report on to them; a port that isn't found is skipped.
 */
#include "TDesktopPatchWatch.h"

#include "TConnector.h"
#include "TDesktopMouse.h"
#include "TDesktopView.h"
#include "TModule.h"

void TDesktopPatchWatch::OutputValue(TSlot module, int output, uint16_t v)
{
    TModule *m = view_.ModuleAt(module);
    TOutput *out = m ? m->Output(output) : nullptr;
    if (!out)
        return;
    out->SetValue(v);
    if (TInput *in = out->TargetPort())
        in->SetValue(v);
}

void TDesktopPatchWatch::WireChanged(TSlot from, int output, TSlot to, int input, bool made)
{
    TModule *source = view_.ModuleAt(from);
    TModule *target = view_.ModuleAt(to);
    TOutput *out = source ? source->Output(output) : nullptr;
    TInput *in = target ? target->Input(input) : nullptr;
    // Either port may be null here; WireRemoved copes with both.
    if (!made)
        view_.Mouse().WireRemoved(out, in);
    if (out)
        out->ResetDisplay();
    if (in)
        in->ResetDisplay();
    if (!view_.quiet())
        view_.Canvas()->update();
}
