// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/function_list_controller.h"

#include "state/app_state.h"

namespace control {

// Finds the row that has the focus and edits the selection, colour, kind and method in the
// document's slots, keeping no state of its own.
int FunctionListController::RowOfField(plat::Window focus,
                                       std::span<const plat::Window> fields) const {
    // Without this, no focus would match a field that is null.
    if (focus == nullptr) return -1;
    for (size_t i = 0; i < fields.size() && i < SLOT_COUNT; ++i)
        if (focus == fields[i]) return static_cast<int>(i);
    return -1;
}

bool FunctionListController::ToggleSelection(int row) {
    if (row < 0 || row >= SLOT_COUNT) return false;
    doc_.Slots[row].selected = doc_.Slots[row].selected ? 0 : 1;
    return true;
}

void FunctionListController::UnselectAll() {
    for (FunctionSlot& slot : doc_.Slots) slot.selected = 0;
}

// The leading :: is needed: inside the class the plain name means this method.
bool FunctionListController::AnySelected() const { return ::AnySelected(doc_); }

// The row is not checked, here or in the next two setters; RunListCommand does it for the menus.
void FunctionListController::SetColour(int row, uint32_t colour) { doc_.Slots[row].color = colour; }

void FunctionListController::SetKind(int row, int32_t kind) { doc_.Slots[row].type = kind; }

void FunctionListController::SetMethod(int row, uint32_t method) {
    doc_.Slots[row].approx = static_cast<ApproximationMethod>(method);
}

}  // namespace control
