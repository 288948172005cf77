// SPDX-License-Identifier: GPL-3.0-or-later
// The function list without its dialog: which row is current (the one whose
// field has the focus) and which rows are selected for "Draw".
#pragma once
#include <span>

#include "platform/handles.h"

namespace control {

class FunctionListController {
public:
    // The row whose field, of the screen's `fields` in row order, is `focus`; -1
    // when it is none of them.
    int RowOfField(plat::Window focus, std::span<const plat::Window> fields) const;
    // "Select" / "Unselect" of row `row`; false when there is no such row.
    bool ToggleSelection(int row);
    // "Unselect all".
    void UnselectAll();
    // A row is selected: "Unselect all" is enabled and "Draw" has something to draw.
    bool AnySelected() const;
};

}  // namespace control
