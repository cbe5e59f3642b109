// SelectOutput: eight spectra, each sent to one of four destinations. The
// selected destination of spectrum j gets it, the other three get zeros.
#include "spectrum_selection.h"

namespace {

namespace sel = gx::selection;

class TSelectOutput : public sel::TSelection {
public:
    explicit TSelectOutput(void *hostWindow) : TSelection(hostWindow, "SelectOutput")
    {
        R().TitleTop = 8;
        R().InputCount = sel::kSelections + sel::kSpectra;
        R().OutputCount = sel::kSelections * sel::kSpectra;
        SetInputNames(sel::PulseNames() + gx::NumberedText("Spectrum ", 1, sel::kSpectra));
        SetOutputNames(sel::SelectionSpectrumNames());
    }

    // Output o is selection (o - 1) div 8 + 1, spectrum (o - 1) mod 8 + 1.
    bool Action(const gx::TActionCall &call) override
    {
        if (TakePulse(call))
            return false;
        const int spectrum = call.input - sel::kSelections;
        if (call.output < 1 || call.output > sel::kSelections * sel::kSpectra)
            return false;
        if (spectrum != (call.output - 1) % sel::kSpectra + 1)
            return false;
        if ((call.output - 1) / sel::kSpectra + 1 != Selection())
            FillBlock(call.block, 0);
        return true;
    }
};

} // namespace

GX_MODULE(TSelectOutput, "PSelectOutput|Spectrum Flow")
