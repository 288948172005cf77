// SPDX-License-Identifier: GPL-3.0-or-later
// Trace mode without its window: the pointer stepped along the traced curve's
// samples, the curve switched by value order, the pointer re-found after a pan,
// and the exact point of "Go to x". The graph controller holds the pointer.
#pragma once
#include <string>

#include "control/graph_controller.h"
#include "state/graph_records.h"

namespace control {

// The x typed into "Go to x": any expression of numbers, evaluated as the
// calculator does. False with `why` (the problem, or the value's error) otherwise.
bool ReadGoToX(const std::wstring& typed, double& out, std::wstring& why);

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

    // A click at pixel (x, y): the curve that passes nearest to it, within `reach`
    // pixels, becomes the traced one with the pointer on its nearest sample and the
    // mode Trace. False, and nothing changes, when no traceable curve is so near.
    bool TraceNearest(int x, int y, int reach);
    // What "Go to x" offers: the pointer's x, or the parameter of a polar or
    // parametric curve.
    double GoToXStart() const;
    // The pointer on the traced curve at x (or parameter) `t` itself, the view
    // panned over a client of `width` x `height` to show it unless `pan` is off (a
    // rotation keeps the view). True when it panned: the picture must be composed
    // anew, keeping the trace (keepTrace is set).
    bool GoToX(double t, int width, int height, bool pan = true);
    // The pointer on the exact point of "Go to x", its pixel saturated onto the
    // client's range; as it was when the point is undefined.
    void PlaceExactPointer();
    // The read-out of the traced point as the handheld draws it, its lines joined by
    // " | ", with the tangent's and the normal's lines when they are shown.
    std::wstring ReadoutText(int width) const;
    // "Copy coordinates": x and y of the pointer, tab-separated, every digit.
    std::wstring CoordinatesText() const;
    // The point the read-out is of: the exact point of "Go to x", else the
    // pointer's sample; nullptr when there is none.
    const CurveSample* TracedPoint() const;

    // After "Go to x" the pointer stands at that x itself, not at a pixel column,
    // until a key or the stylus moves it.
    bool exactPointer = false;
    CurveSample exactPoint;

private:
    GraphController& graph_;
};

}  // namespace control
