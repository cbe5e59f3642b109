// The patch's bookkeeping: slots, order and wires. The pass itself is in
// DesktopPass.cpp.
#include "TPatch.h"

#include <algorithm>

// Wires go first for all modules and records second, so that by the time the first destroy runs no
// module is wired to another. With the observer cleared, none of these changes is reported.
TPatch::~TPatch()
{
    observer_ = nullptr; // whatever showed the patch may be gone already
    for (TSlot slot : std::vector<TSlot>(order_))
        DisconnectAll(slot);
    // Walks a copy, because Remove erases from order_ during the loop.
    for (TSlot slot : std::vector<TSlot>(order_))
        Remove(slot);
}

// Reuses the slot freed last before growing the vector, so a slot number held after Remove may
// come to name another module. Negative port counts are taken as zero.
TSlot TPatch::Add(TModuleKind kind, TModuleRecord *record, const TModuleOps &ops, int inputs, int outputs,
                  void *view)
{
    TSlot slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<TSlot>(modules_.size());
        modules_.emplace_back();
    }
    // Taken only after the vector has grown, since emplace_back may move the modules and leave
    // earlier references dangling.
    TPatchModule &m = Module(slot);
    m = TPatchModule{};
    m.Kind = kind;
    m.Record = record;
    m.Ops = ops;
    m.Targets.assign(static_cast<size_t>(std::max(outputs, 0)), TPortRef{});
    m.Sources.assign(static_cast<size_t>(std::max(inputs, 0)), TPortRef{});
    m.OutputValues.assign(m.Targets.size(), 0);
    m.InputValues.assign(m.Sources.size(), 0);
    m.View = view;
    m.Live = true; // the connection lists stay empty until the first wire change
    order_.push_back(slot);
    return slot;
}

void TPatch::Remove(TSlot slot)
{
    if (!Contains(slot))
        return;
    DisconnectAll(slot);
    order_.erase(std::remove(order_.begin(), order_.end(), slot), order_.end());
    TPatchModule &m = Module(slot);
    TModuleRecord *record = m.Record;
    const TDestroyProc destroy = m.Ops.destroy;
    // The slot is emptied and freed before destroy runs, so the patch no longer contains the
    // module when foreign code is called. That is why record and destroy were copied out first.
    m = TPatchModule{};
    free_.push_back(slot);
    if (record && destroy)
        destroy(record);
}

void TPatch::SetOrder(std::vector<TSlot> order)
{
    // The list is taken unchecked. It must name each live slot exactly once: the destructor frees
    // only the modules found in the order.
    order_ = std::move(order);
}

// Port order gives each entry its meaning: three inputs with only the second wired give "|1||". It
// has to run for both ends after every wire change, or the strings no longer match Targets and
// Sources.
void TPatch::rebuildConnectionLists(TSlot slot)
{
    TPatchModule &m = Module(slot);
    m.InputConnections.clear();
    for (const TPortRef &s : m.Sources)
        m.InputConnections += s.Wired() ? "1|" : "|";
    m.OutputConnections.clear();
    for (const TPortRef &t : m.Targets)
        m.OutputConnections += t.Wired() ? "1|" : "|";
}

bool TPatch::Connect(TSlot from, int output, TSlot to, int input)
{
    if (!Contains(from) || !Contains(to) || output < 1 || output > Module(from).OutputCount() || input < 1
        || input > Module(to).InputCount())
        return false;
    // Targets and Sources mirror each other. Without dropping both old wires, their far ends would
    // still refer to ports that now belong to the new wire.
    DisconnectOutput(from, output);
    DisconnectInput(to, input); // an input receives at most one wire
    Module(from).Targets[static_cast<size_t>(output - 1)] = {to, input};
    Module(to).Sources[static_cast<size_t>(input - 1)] = {from, output};
    rebuildConnectionLists(from);
    rebuildConnectionLists(to);
    if (observer_)
        observer_->WireChanged(from, output, to, input, true);
    return true;
}

void TPatch::DisconnectOutput(TSlot slot, int output)
{
    if (!Contains(slot) || output < 1 || output > Module(slot).OutputCount())
        return;
    // A copy, because the entry is cleared below while the far end is still needed for its own
    // clearing and for the observer.
    const TPortRef target = Module(slot).Targets[static_cast<size_t>(output - 1)];
    if (!target.Wired())
        return;
    Module(slot).Targets[static_cast<size_t>(output - 1)] = {};
    TPatchModule &to = Module(target.Module);
    to.Sources[static_cast<size_t>(target.Port - 1)] = {};
    rebuildConnectionLists(target.Module);
    rebuildConnectionLists(slot);
    if (observer_)
        observer_->WireChanged(slot, output, target.Module, target.Port, false);
}

void TPatch::DisconnectInput(TSlot slot, int input)
{
    if (!Contains(slot) || input < 1 || input > Module(slot).InputCount())
        return;
    const TPortRef source = Module(slot).Sources[static_cast<size_t>(input - 1)];
    // Goes through the output side, so that clearing both ends, rebuilding the lists and telling
    // the observer happen in one place.
    if (source.Wired())
        DisconnectOutput(source.Module, source.Port);
}

void TPatch::DisconnectAll(TSlot slot)
{
    if (!Contains(slot))
        return;
    for (int i = 1; i <= Module(slot).InputCount(); ++i)
        DisconnectInput(slot, i);
    for (int o = 1; o <= Module(slot).OutputCount(); ++o)
        DisconnectOutput(slot, o);
}

// Searches depth first from `to` along the wired outputs. With wires 1 to 2 and 2 to 3, asking
// about 3 to 1 starts at 1, passes 2 and meets 3, so the answer is true. Both slots must be valid,
// as they are used as indices unchecked.
bool TPatch::WouldCloseCycle(TSlot from, TSlot to) const
{
    if (from == to)
        return true;
    // Does `to` reach `from` downstream?
    std::vector<bool> seen(modules_.size(), false);
    std::vector<TSlot> stack{to};
    while (!stack.empty()) {
        const TSlot s = stack.back();
        stack.pop_back();
        if (s == from)
            return true;
        // A module fed by several branches can be on the stack more than once; the mark expands it
        // once and also ends the search if the wires already form a loop.
        if (seen[static_cast<size_t>(s)])
            continue;
        seen[static_cast<size_t>(s)] = true;
        for (const TPortRef &t : Module(s).Targets)
            if (t.Wired())
                stack.push_back(t.Module);
    }
    return false;
}

// With wires 1 to 2 and 2 to 3, connecting 3 to 1 walks from 1 to 2, finds that 2 feeds 3, cuts
// that wire and then makes the new one; the wire from 1 to 2 stays. An unknown slot or a self-wire
// changes nothing.
void TPatch::ConnectBreakingCycles(TSlot from, int output, TSlot to, int input)
{
    if (!Contains(from) || !Contains(to) || from == to)
        return;
    DisconnectInput(to, input);
    // Every output downstream of `to` that leads back to `from` is disconnected
    // and not followed.
    std::vector<bool> seen(modules_.size(), false);
    std::vector<TSlot> stack{to};
    while (!stack.empty()) {
        const TSlot s = stack.back();
        stack.pop_back();
        if (seen[static_cast<size_t>(s)])
            continue;
        seen[static_cast<size_t>(s)] = true;
        for (int o = Module(s).OutputCount(); o >= 1; --o) {
            const TPortRef t = Module(s).Targets[static_cast<size_t>(o - 1)];
            if (!t.Wired())
                continue;
            // Since `from` is cut off here and never pushed, its own outputs are not walked.
            if (t.Module == from)
                DisconnectOutput(s, o);
            else
                stack.push_back(t.Module);
        }
    }
    Connect(from, output, to, input);
}
