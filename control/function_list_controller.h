// SPDX-License-Identifier: GPL-3.0-or-later
// The function list without its dialog: which row is current (the one whose
// field has the focus) and which rows are selected for "Draw".
#pragma once
#include <cstdint>
#include <span>

#include "platform/handles.h"

struct AppStateRec;

namespace control {

class FunctionListController {
public:
    explicit FunctionListController(AppStateRec& doc) : doc_(doc) {}

    // The row whose field, of the screen's `fields` in row order, is `focus`; -1
    // when it is none of them.
    int RowOfField(plat::Window focus, std::span<const plat::Window> fields) const;
    // "Select" / "Unselect" of row `row`; false when there is no such row.
    bool ToggleSelection(int row);
    // "Unselect all".
    void UnselectAll();
    // A row is selected: "Unselect all" is enabled and "Draw" has something to draw.
    bool AnySelected() const;
    // The row menu's choices for row `row` (0 to 8): colour number 1 to 9, kind
    // code, approximation method code.
    void SetColour(int row, uint32_t colour);
    void SetKind(int row, int32_t kind);
    void SetMethod(int row, uint32_t method);

private:
    AppStateRec& doc_;
};

}  // namespace control
