// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/trace_controller.h"

#include "graph/trace_logic.h"
#include "graph/viewport.h"

namespace control {

bool TraceController::StepLeft() {
    if (graph_.pointer.index < kTraceKeyStep + 1) {
        graph_.keepTrace = true;
        PanByKey(PanDirection::Left);
        return true;
    }
    PointerToColumn(graph_.pointer.index - kTraceKeyStep);
    return false;
}

bool TraceController::StepRight() {
    const FunctionSlot* slot = graph_.TracedSlot();
    const int count = slot ? slot->sampleCount : 0;
    if (graph_.pointer.index >= count - kTraceKeyStep) {
        graph_.keepTrace = true;
        PanByKey(PanDirection::Right);
        return true;
    }
    PointerToColumn(graph_.pointer.index + kTraceKeyStep);
    return false;
}

void TraceController::PointerToColumn(int column) {
    graph_.pointer.index = column;
    CopyTracedSample();
}

void TraceController::CopyTracedSample() {
    if (const FunctionSlot* slot = graph_.TracedSlot())
        CopySampleToPointer(*slot, graph_.pointer.index, graph_.pointer);
}

void TraceController::SelectAbove() { SelectCurveAbove(graph_); }

void TraceController::SelectBelow() { SelectCurveBelow(graph_); }

void TraceController::RefindPointer(int width) {
    const FunctionSlot* slot = graph_.TracedSlot();
    if (!slot) return;
    PointerRec& p = graph_.pointer;
    if (slot->type == Cartesian || slot->type == File) {
        p.index = RefindTracedIndex(*slot, width, graph_.tracedX, p.index);
        if (CopySampleToPointer(*slot, p.index, p)) graph_.tracedX = p.x;
    } else {
        CopySampleToPointer(*slot, p.index, p);
    }
}

}  // namespace control
