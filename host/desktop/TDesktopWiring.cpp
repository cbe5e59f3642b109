/*
 * Turns requests for wires between panels into calls on the patch, which knows modules by slot and
 * ports by index. Loaders and the user differ in how a loop is handled: one is refused, the other
 * resolved.
 */
#include "TDesktopWiring.h"

#include <cstdio>

#include "TConnector.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "engine/TViewOptions.h"

bool TDesktopWiring::WouldCloseCycle(const TModule *from, const TModule *to) const
{
    return view_.patch_.WouldCloseCycle(from->Slot(), to->Slot());
}

bool TDesktopWiring::ConnectLoaded(TModule *from, int output, TModule *to, int input)
{
    TOutput *out = from->Output(output);
    // A port number the module does not have is refused without a message, unlike a loop.
    if (!out || !to->Input(input))
        return false;
    if (WouldCloseCycle(from, to)) {
        std::fprintf(stderr,
                     "glimmerax: the wire from module %d (%s) output %d to module %d (%s) input %d would close "
                     "a loop and was not made\n",
                     view_.IndexOf(from), qPrintable(from->FileName()), output, view_.IndexOf(to),
                     qPrintable(to->FileName()), input);
        return false;
    }
    out->Connect(to, input);
    return true;
}

void TDesktopWiring::MakeWire(TOutput *output, TInput *input)
{
    if (!output || !input || output->Module() == input->Module())
        return;
    // The clock stands still while wires are broken and made.
    TClockHold hold(view_.host_);
    view_.patch_.ConnectBreakingCycles(output->Module()->Slot(), output->Index(), input->Module()->Slot(),
                                       input->Index());
    view_.NoteEdit();
}

void TDesktopWiring::PushOut(TModule *m, int input, int output, const TValueBlock &block)
{
    const TViewOptions *s = GxViewOptions();
    // The same rule as in TDesktopView::Pass, set again here because a push can come between
    // passes, after the option has changed.
    view_.patch_.ShowDataFlow = !view_.nested_ && view_.shown_ && s && s->VisualiseDataFlow;
    view_.patch_.PushOut(m->Slot(), input, output, block);
}
