// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a document as the functions that Y1..Y9 call (expr/row_calls.h):
// each document keeps its own, and the one worked on is put in use.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "control/live_row.h"
#include "state/app_state.h"

class RowFunctions;

namespace control {

// Puts the rows of `doc` in use, bound to its rows' texts as they stand.
RowFunctions& UseRowsOf(AppStateRec& doc);
// The same with the texts as typed in the row fields (the handheld's "Draw"
// checks them all before any is kept).
RowFunctions& UseRowsOf(AppStateRec& doc, const std::array<std::wstring, SLOT_COUNT>& typed);
// Which row of the document in use `slot` is, 1..9; 0 when it is none of them.
int RowNumberOf(const FunctionSlot& slot);

// The text last typed into a row of the document in use (CheckRowAsTyped notes it).
void NoteTypedRow(const FunctionSlot& slot, const std::wstring& typed);

// After a row's text changed: the rows that call it, directly or through others,
// checked again as last typed, each with its check. Their drawn forms
// follow the row at once (a call reads the row when evaluated); this brings their
// messages up to date.
std::vector<std::pair<int, LiveCheck>> RecheckDependants(AppStateRec& doc, int row);

}  // namespace control
