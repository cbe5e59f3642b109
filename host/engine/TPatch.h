// TPatch: one desktop's modules and wires without any widget. Each module is a
// record with its bound operations, its wires as slot indices and the last value
// of each port; the patch runs the processing pass over them. The desktop's
// widgets (TModule, TConnector, TDesktopView) show and edit it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "TModuleRegistry.h"
#include "glimmerax_module.h"

class TPatch;

// A stable handle of a module in its patch; it never changes while the module
// lives, whatever the order of the modules.
using TSlot = int32_t;
constexpr TSlot kNoSlot = -1;

// The other end of a wire: a module's slot and its 1-based port.
struct TPortRef {
    TSlot Module = kNoSlot;
    int32_t Port = 0;
    bool Wired() const { return Module != kNoSlot; }
};

struct TPatchModule {
    TModuleKind Kind = mkPlugin;
    TModuleRecord *Record = nullptr;
    TModuleOps Ops;
    std::vector<TPortRef> Targets; // per output: the input it feeds
    std::vector<TPortRef> Sources; // per input: the output that feeds it
    std::vector<uint16_t> OutputValues; // last value shown per port (data-flow display)
    std::vector<uint16_t> InputValues;
    // "1|" per wired port, "|" per unwired one, as action receives them; empty
    // until the module's wiring first changes.
    std::string InputConnections;
    std::string OutputConnections;
    TPatch *Nested = nullptr; // a component's desktop, run at the component's place
    // What names and places the module on its desktop (files, scenes, the
    // panel): the one place where they are kept.
    QString Id;
    QString Title;
    int32_t Left = 0;
    int32_t Top = 0;
    void *View = nullptr;     // what shows the module (its panel), for the views
    bool Live = false;
    // An input module with inputs (a tap, a tempo to propose): pushed every pass
    // like a source, whether or not its inputs are wired; blocks that arrive at
    // its inputs reach it as well.
    bool RunsEveryPass = false;

    int InputCount() const { return static_cast<int>(Sources.size()); }
    int OutputCount() const { return static_cast<int>(Targets.size()); }
};

// What the patch tells the views that show it.
class TPatchObserver {
public:
    virtual ~TPatchObserver() = default;
    // The data-flow display is on and output `output` of a module let a block
    // out with the mean value v (its target input, when wired, has v as well).
    virtual void OutputValue(TSlot module, int output, uint16_t v) = 0;
    // A wire was made or removed.
    virtual void WireChanged(TSlot from, int output, TSlot to, int input, bool made) = 0;
};

class TPatch {
public:
    TPatch() = default;
    // Frees the records still held.
    ~TPatch();
    TPatch(const TPatch &) = delete;
    TPatch &operator=(const TPatch &) = delete;

    void SetObserver(TPatchObserver *observer) { observer_ = observer; }
    // Whether the pass records port values and tells the observer (the
    // data-flow display of a top-level desktop).
    bool ShowDataFlow = false;

    // Appends a module at the end of the order; the patch owns the record from
    // now on and destroys it in Remove.
    TSlot Add(TModuleKind kind, TModuleRecord *record, const TModuleOps &ops, int inputs, int outputs,
              void *view = nullptr);
    // Removes every wire of the module, takes it out of the order and destroys
    // its record.
    void Remove(TSlot slot);
    const TPatchModule &Module(TSlot slot) const { return modules_[static_cast<size_t>(slot)]; }
    TPatchModule &Module(TSlot slot) { return modules_[static_cast<size_t>(slot)]; }
    bool Contains(TSlot slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < modules_.size() && modules_[static_cast<size_t>(slot)].Live;
    }

    // The processing, stacking and saving order.
    const std::vector<TSlot> &Order() const { return order_; }
    // A new order of the same modules.
    void SetOrder(std::vector<TSlot> order);

    // Wires output `output` of `from` to input `input` of `to` (1-based); drops
    // the output's and the input's old wires first. Makes no cycle check.
    // Answers false, changing nothing, for a port that does not exist.
    bool Connect(TSlot from, int output, TSlot to, int input);
    void DisconnectOutput(TSlot slot, int output);
    void DisconnectInput(TSlot slot, int input);
    void DisconnectAll(TSlot slot);
    // The module now has this many inputs (its record changed them at open):
    // wires into inputs that went are removed (TPatchPorts.cpp).
    void SetInputCount(TSlot slot, int inputs);
    // Whether a wire from `from` to `to` would close a cycle (or is a self-wire).
    bool WouldCloseCycle(TSlot from, TSlot to) const;
    // The interactive connect: every wire downstream of `to` that leads back to
    // `from` is removed first, so no cycle forms.
    void ConnectBreakingCycles(TSlot from, int output, TSlot to, int input);

    // The processing pass. A module with outputs and no inputs is a source and
    // receives a push; components run their nested patch at their place; a
    // component input without a component sends zeros.
    void Pass();
    // Sends a block out of one output of a module, as a pass would.
    void PushOut(TSlot slot, int input, int output, const TValueBlock &block);
    // Sends one block of zeros into an input and on downstream, as a pass
    // would: what an input that nothing feeds any more means.
    void PushZeros(TSlot slot, int input);
    uint64_t PassCount() const { return passCount_; }

private:
    void rebuildConnectionLists(TSlot slot);
    void push(TSlot slot, int input, TValueBlock &block, bool noFill);
    void computeOutput(TSlot slot, int input, int output, TValueBlock &block);
    void computeOutputOnCopy(TSlot slot, int input, int output, const TValueBlock &block);
    void fillUnwiredScriptInputs(TSlot slot, int input);

    std::vector<TPatchModule> modules_; // by slot; freed slots are reused
    std::vector<TSlot> free_;
    std::vector<TSlot> order_;
    TPatchObserver *observer_ = nullptr;
    uint64_t passCount_ = 0;
};
