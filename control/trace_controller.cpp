// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/trace_controller.h"

#include "graph/trace_logic.h"
#include "graph/viewport.h"

namespace control {

bool TraceController::StepLeft() {
    if (graph_.pointer.index < kTraceKeyStep + 1) {
        graph_.keepTrace = true;
        PanByKey(graph_.view(), PanDirection::Left);
        return true;
    }
    PointerToColumn(graph_.pointer.index - kTraceKeyStep);
    return false;
}

bool TraceController::StepRight() {
    const int count = graph_.TracedSamples().count;
    if (graph_.pointer.index >= count - kTraceKeyStep) {
        graph_.keepTrace = true;
        PanByKey(graph_.view(), PanDirection::Right);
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
    if (graph_.TracedSlot())
        CopySampleToPointer(graph_.TracedSamples(), graph_.pointer.index, graph_.pointer);
}

void TraceController::SelectAbove() { SelectCurveAbove(graph_); }

void TraceController::SelectBelow() { SelectCurveBelow(graph_); }

void TraceController::RefindPointer(int width) {
    const FunctionSlot* slot = graph_.TracedSlot();
    if (!slot) return;
    PointerRec& p = graph_.pointer;
    const RowSamples& row = graph_.TracedSamples();
    if (slot->type == Cartesian || slot->type == File) {
        p.index = RefindTracedIndex(row, width, graph_.tracedX, p.index);
        if (CopySampleToPointer(row, p.index, p)) graph_.tracedX = p.x;
    } else {
        CopySampleToPointer(row, p.index, p);
    }
}

}  // namespace control
