// The scene fade of the panel inputs: one faded quantity (a level, an axis, a
// colour channel) glides from its value at the recall to the scene's value. Each
// pass adds the share of the way that the time since the previous step stands
// for; the fade ends on the target, when it reaches or passes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "glimmerax_module.h"

namespace gx {

struct SceneFade {
    int32_t time = 0;      // ms; 0 = no fade running
    uint16_t start = 0;    // the value when the fade began
    uint16_t target = 0;   // the scene's value
    uint64_t lastStep = 0; // ClockMs of the previous step
    // The part of the way walked but not stored yet: a value kept in coarse units
    // (a colour byte) or a step below one unit would otherwise lose it every pass
    // and arrive late or never.
    double carry = 0;
};

// Starts a fade from current to target over fadeMs. Answers true when there is
// nothing to fade (fadeMs 0 or less): the caller sets the target at once.
inline bool BeginFade(SceneFade &f, uint16_t current, uint16_t target, int32_t fadeMs, uint64_t now)
{
    f.lastStep = now;
    f.start = current;
    f.target = target;
    f.carry = 0;
    f.time = fadeMs > 0 ? fadeMs : 0;
    return f.time == 0;
}

// One step of a running fade on value, which is stored in units of quantum (1,
// or 20 for a colour byte, whose value is byte x 20). Answers whether value changed.
inline bool StepFade(SceneFade &f, uint16_t &value, bool manualOverride, uint64_t now, int quantum = 1)
{
    if (f.time == 0)
        return false;
    if (value == f.target || manualOverride) {
        f.time = 0;
        return false;
    }
    const double elapsed = now > f.lastStep ? static_cast<double>(now - f.lastStep) : 0.0;
    const double way = (static_cast<double>(f.target) - f.start) / f.time * elapsed + f.carry;
    int v;
    double reached;
    if (quantum <= 1) {
        const double step = std::nearbyint(way); // ties to even
        reached = value + step;
        v = static_cast<int>(std::clamp(reached, 0.0, static_cast<double>(GX_VALUE_MAX)));
        f.carry = way - step;
    } else {
        reached = std::clamp(value + way, 0.0, static_cast<double>(GX_VALUE_MAX));
        // The margin keeps a sum of steps that lands on a unit in floating point
        // (839.99999...) from falling one unit short.
        v = static_cast<int>(reached + 1e-6) / quantum * quantum;
        f.carry = reached - v;
    }
    const int start = f.start;
    const int target = f.target;
    if (v == target) {
        f.time = 0;
    } else if ((start < target && target < v) || (v < target && target < start)) {
        v = target; // passed it: end on it
        f.time = 0;
    }
    f.lastStep = now;
    const bool changed = v != value;
    value = static_cast<uint16_t>(v);
    return changed;
}

} // namespace gx
