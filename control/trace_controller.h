// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode without its window: the pointer stepped along the traced curve's
// samples, the curve switched by value order, the pointer re-found after a pan,
// and the exact point of "Go to x". The graph controller holds the pointer.
#pragma once
#include "control/graph_controller.h"
#include "state/graph_records.h"

namespace control {

// Samples the pointer moves per arrow key.
constexpr int kTraceKeyStep = 5;

class TraceController {
public:
    explicit TraceController(GraphController& graph) : graph_(graph) {}

    // Left and Right: five samples along the traced curve; within six samples of the
    // first or five of the last the view pans instead, and the paint finds the
    // traced x again (keepTrace). True when the view panned.
    bool StepLeft();
    bool StepRight();
    // The pointer on sample `column` of the traced curve (clamped to its samples).
    void PointerToColumn(int column);
    // The pointer takes the traced curve's sample at its index.
    void CopyTracedSample();
    // Up and Down: the next curve above or below in value order at the pointer.
    void SelectAbove();
    void SelectBelow();
    // After a pan over `width` columns: the pointer goes back to the traced x.
    void RefindPointer(int width);

    // After "Go to x" the pointer stands at that x itself, not at a pixel column,
    // until a key or the stylus moves it.
    bool exactPointer = false;
    CurveSample exactPoint;

private:
    GraphController& graph_;
};

}  // namespace control
