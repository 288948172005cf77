// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's controller: its live values (pointer, traced row, mode,
// client size, box corners, the previous view) as members, and what the commands
// ask of them. The view code of graph/ takes these values as its argument.
#pragma once
#include "graph/view_state.h"
#include "state/app_state.h"

namespace control {

class GraphController : public GraphViewState {
public:
    explicit GraphController(AppStateRec& doc) { document = &doc; }

    // The traced row, nullptr when traceSlot names none.
    FunctionSlot* TracedSlot() const;
    // The traced row's samples; none when traceSlot names no row.
    const RowSamples& TracedSamples() const;
    // A selected row can be traced (any kind but Implicit): "Trace" is offered.
    bool AnyTraceable() const;
    // The traced curve reads by x: "Analyze" is offered (not polar, not parametric).
    bool TracedAnalysable() const;
    // A point is being chosen: Box or the centre of Zoom In / Zoom Out.
    bool Choosing() const { return mode == Box || mode == ZoomCentre; }

    // Trace draws the tangent and the normal through the traced point, and reads them out.
    bool showTangent = false;
    bool showNormal = false;
};

}  // namespace control
