// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/graph_controller.h"

#include <algorithm>

namespace control {

// Answers which row is traced and what can be done with it, from traceSlot, which may name no row,
// and the document's slots.
FunctionSlot* GraphController::TracedSlot() const {
    if (traceSlot < 0 || traceSlot >= SLOT_COUNT) return nullptr;
    return &doc().Slots[traceSlot];
}

const RowSamples& GraphController::TracedSamples() const {
    // Static, because a reference to it is returned and must outlive the call.
    static const RowSamples kNone;
    if (traceSlot < 0 || traceSlot >= SLOT_COUNT) return kNone;
    return rows[traceSlot];
}

bool GraphController::AnyTraceable() const {
    return std::any_of(std::begin(doc().Slots), std::end(doc().Slots),
                       [](const FunctionSlot& s) { return s.selected && s.type != Implicit; });
}

bool GraphController::TracedAnalysable() const {
    const FunctionSlot* slot = TracedSlot();
    // With no traced row the answer is true.
    return slot == nullptr || (slot->type != Polar && slot->type != Parametric);
}

}  // namespace control
