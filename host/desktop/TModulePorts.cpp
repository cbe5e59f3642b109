/*
 * Creates, places, paints and deletes a panel's ports, which are plain objects held by raw pointer
 * in two rows. Make fills the rows from the module's record, and FollowRecord rebuilds the input
 * row when the record has changed. Any deletion must be preceded by the mouse part's ForgetPorts,
 * as that part keeps pointers to ports. Repaints are gathered: FaceChanged queues the panel once,
 * and Flush later updates the area of the changed ports.
 */
#include "TModulePorts.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

#include "TDesktopScroller.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "TPortFrames.h"

namespace {
QStringList splitNames(const char *names)
{
    return QString::fromUtf8(names ? names : "").split('|');
}
} // namespace

TModulePorts::TModulePorts(TModule &module, TModuleMouse &mouse) : module_(module), mouse_(mouse) {}

// Clear calls into mouse_, so the mouse part has to outlive this object; TModule ensures it by
// declaring mouse_ before ports_.
TModulePorts::~TModulePorts()
{
    Clear();
}

void TModulePorts::makeInputs(const QStringList &names, int count, int top)
{
    for (int i = 1; i <= count; ++i) {
        // value() gives an empty name past the end of the list, so a record with fewer names than
        // inputs still gets all its ports.
        auto *in = new TInput(&module_, i, names.value(i - 1));
        // Inputs 1, 2 and 3 start at x = 8, 32 and 56.
        in->move(8 + 24 * (i - 1), top);
        inputs_.push_back(in);
    }
}

void TModulePorts::Make(const TModuleRecord &r, int inputsTop, int outputsTop)
{
    // A negative count makes no ports, and one above MaxPorts is cut to it.
    makeInputs(splitNames(r.InputNames), std::clamp(r.InputCount, 0, TModule::MaxPorts), inputsTop);
    const int outputCount = std::clamp(r.OutputCount, 0, TModule::MaxPorts);
    const QStringList names = splitNames(r.OutputNames);
    for (int i = 1; i <= outputCount; ++i) {
        auto *out = new TOutput(&module_, i, names.value(i - 1));
        // The x of 0 is provisional; PlaceOutputs sets it once the panel's width is known and
        // keeps this y.
        out->move(0, outputsTop);
        outputs_.push_back(out);
    }
}

// The record's InputCount and InputNames are read again; wires into inputs that
// went are removed, the others stay.
bool TModulePorts::FollowRecord()
{
    const TModuleRecord &r = *module_.Record();
    const int count = std::clamp(r.InputCount, 0, TModule::MaxPorts);
    QStringList names = splitNames(r.InputNames);
    bool same = count == InputCount();
    // Stops at the first hint that differs from the record's name; a renamed input rebuilds the
    // row even if the count is unchanged.
    for (int i = 0; same && i < count; ++i)
        same = inputs_[static_cast<size_t>(i)]->Hint() == names.value(i);
    // A module without inputs keeps its title where the panel was built with it.
    if (same || (InputCount() == 0) != (count == 0))
        return false;
    // Taken before the old ports are deleted, so the new row keeps their height.
    const int top = inputs_.empty() ? (r.InputsTop < 0 ? 8 : r.InputsTop) : inputs_.front()->y();
    mouse_.ForgetPorts();
    module_.Desktop()->Patch().SetInputCount(module_.Slot(), count);
    for (TInput *in : inputs_)
        delete in;
    inputs_.clear();
    makeInputs(names, count, top);
    module_.Layout();
    module_.update();
    module_.Desktop()->Canvas()->update(); // the wires
    return true;
}

void TModulePorts::PlaceOutputs(int panelWidth)
{
    const int outputs = OutputCount();
    // The last output starts 25 pixels from the right edge whatever the count: two outputs on a
    // panel 100 wide start at x = 51 and 75.
    for (int i = 1; i <= outputs; ++i)
        outputs_[i - 1]->move(24 * (i - 1) + panelWidth - 24 * outputs - 1, outputs_[i - 1]->y());
}

void TModulePorts::Clear()
{
    mouse_.ForgetPorts();
    for (TInput *in : inputs_)
        delete in;
    for (TOutput *out : outputs_)
        delete out;
    inputs_.clear();
    outputs_.clear();
}

// Where ports overlap, inputs win over outputs and lower numbers over higher ones.
TConnector *TModulePorts::At(const QPoint &at) const
{
    for (TInput *in : inputs_)
        if (in->Rect().contains(at))
            return in;
    for (TOutput *out : outputs_)
        if (out->Rect().contains(at))
            return out;
    return nullptr;
}

bool TModulePorts::Touch(const QRect &r) const
{
    for (const TInput *in : inputs_)
        if (in->Rect().intersects(r))
            return true;
    for (const TOutput *out : outputs_)
        if (out->Rect().intersects(r))
            return true;
    return false;
}

// One port alone must hold r; a rectangle across two neighbours does not count, and the face then
// fills the background beneath it.
bool TModulePorts::Cover(const QRect &r) const
{
    for (const TInput *in : inputs_)
        if (in->Rect().contains(r))
            return true;
    for (const TOutput *out : outputs_)
        if (out->Rect().contains(r))
            return true;
    return false;
}

void TModulePorts::Paint(QPainter &p, const QRegion &dirty, TPortFaces &faces, TPortNumbers &numbers) const
{
    for (const TInput *in : inputs_)
        if (dirty.intersects(in->Rect()))
            in->Paint(p, faces, numbers);
    for (const TOutput *out : outputs_)
        if (dirty.intersects(out->Rect()))
            out->Paint(p, faces, numbers);
}

void TModulePorts::FaceChanged()
{
    // A hidden panel paints its whole face when it is shown.
    if (queued_ || !module_.isVisible())
        return;
    // Further changes before the next Flush return early, so the panel is queued once however many
    // ports change.
    queued_ = true;
    module_.Desktop()->PortFrames().Queue(&module_);
}

void TModulePorts::Flush()
{
    // Reset first, so a change from here on can queue the panel again.
    queued_ = false;
    const bool seen = module_.isVisible() && module_.Desktop()->Scroller().PanelSeen(module_.geometry());
    // One rectangle around the changed ports: every separate rectangle of a
    // window's repaint costs Qt more than the pixels between them.
    QRect changed;
    // Every port is asked for its change even when the panel is out of sight; seen decides only
    // whether to repaint.
    for (TInput *in : inputs_)
        if (in->TakeFaceChange())
            changed |= in->Rect();
    for (TOutput *out : outputs_)
        if (out->TakeFaceChange())
            changed |= out->Rect();
    // If inputs 1 and 3 changed, the one rectangle also spans input 2, which is painted again with
    // them.
    if (seen && !changed.isEmpty())
        module_.update(changed);
}
