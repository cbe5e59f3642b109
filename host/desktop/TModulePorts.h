// TModulePorts: a panel's input and output ports. It makes them as the record
// asks, places the output row, finds the port under a point, paints the ports a
// repaint reaches, and repaints only the changed ones at the desktop's next frame
// (TPortFrames). Ports are no widgets: the panel hands them its paint and mouse.
#pragma once

#include <QRect>
#include <QStringList>

#include <vector>

#include "TConnector.h"

class QPainter;
class QRegion;
class TModule;
class TModuleMouse;
class TPortFaces;
class TPortNumbers;
struct TModuleRecord;

class TModulePorts {
public:
    TModulePorts(TModule &module, TModuleMouse &mouse);
    ~TModulePorts();
    TModulePorts(const TModulePorts &) = delete;
    TModulePorts &operator=(const TModulePorts &) = delete;

    int InputCount() const { return static_cast<int>(inputs_.size()); }
    int OutputCount() const { return static_cast<int>(outputs_.size()); }
    // 1-based; null outside 1..count.
    TInput *Input(int i) const { return i >= 1 && i <= InputCount() ? inputs_[i - 1] : nullptr; }
    TOutput *Output(int i) const { return i >= 1 && i <= OutputCount() ? outputs_[i - 1] : nullptr; }

    // The rows the record asks for: inputs from the left at inputsTop, outputs at
    // outputsTop (placed from the right by PlaceOutputs).
    void Make(const TModuleRecord &r, int inputsTop, int outputsTop);
    // Inputs as the record gives them now (a module whose inputs follow its
    // settings, like Fixture): answers whether they changed.
    bool FollowRecord();
    // The output row right-aligned on a panel this wide.
    void PlaceOutputs(int panelWidth);
    // Deletes every port (the panel is going).
    void Clear();

    // The port at a panel point, or null.
    TConnector *At(const QPoint &at) const;
    // Whether a port's square holds all of r; whether one meets r.
    bool Cover(const QRect &r) const;
    bool Touch(const QRect &r) const;
    // The ports a repaint reaches.
    void Paint(QPainter &p, const QRegion &dirty, TPortFaces &faces, TPortNumbers &numbers) const;

    // A port's face changed: the panel repaints it at the desktop's next frame,
    // then only the changed squares and only when it can be seen.
    void FaceChanged();
    void Flush();

private:
    void makeInputs(const QStringList &names, int count, int top);

    TModule &module_;
    TModuleMouse &mouse_;
    std::vector<TInput *> inputs_;
    std::vector<TOutput *> outputs_;
    bool queued_ = false;
};
