// SelectInput: four sources for each of eight outputs; only the sources of the
// selected number send, the others are held back.
#include "spectrum_selection.h"

namespace {

namespace sel = gx::selection;

class TSelectInput : public sel::TSelection {
public:
    explicit TSelectInput(void *hostWindow) : TSelection(hostWindow, "SelectInput")
    {
        R().InputCount = sel::kSelections + sel::kSelections * sel::kSpectra;
        R().OutputCount = sel::kSpectra;
        SetInputNames(sel::PulseNames() + sel::SelectionSpectrumNames());
        SetOutputNames(gx::NumberedText("Spectrum ", 1, sel::kSpectra));
    }

    // Input 4 + 8 (i - 1) + j is selection i, spectrum j; it goes out unchanged on
    // output j while i is selected.
    bool Action(const gx::TActionCall &call) override
    {
        if (TakePulse(call))
            return false;
        const int64_t selected = Selection();
        return call.input == call.output + sel::kSpectra * selected - sel::kSelections;
    }
};

} // namespace

GX_MODULE(TSelectInput, "PSelectInput|Spectrum Flow")
