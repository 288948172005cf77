// SPDX-License-Identifier: GPL-3.0-or-later
// The automation's `state` lines of a document and the graph over it, the same
// in both layouts: the mode, pointer and view; one line per row; the options.
#pragma once
#include <string>
#include <vector>

#include "approx/fit_report.h"
#include "control/graph_controller.h"
#include "model/parse.h"

namespace control {

// `rowTexts` are the texts the rows' fields show, in row order; `rowErrors` what
// each row's check refused (problem None: the row is valid); `playing` the name of
// the parameter being played, empty when none is.
std::vector<std::wstring> DocumentStateLines(const GraphController& graph,
                                             const std::wstring (&rowTexts)[SLOT_COUNT],
                                             const Rejection (&rowErrors)[SLOT_COUNT],
                                             const std::wstring& playing = {});

// A slot line's `error=` value: "CODE,POSITION,LENGTH" with the number of its message
// in the string table, the position from 1 (0 when the fault has no place); empty
// for a valid row.
std::wstring RowErrorField(const Rejection& rejection);

// A File row's fit: its coefficients from the constant term up, its pieces, R²
// and the residual sum of squares; a field that does not apply is empty.
std::wstring FitStateLine(int slot, const FitReport& report);

// The last line: the window that takes the input, the layout, the graph's size.
std::wstring WindowStateLine(const std::wstring& activeClass, const std::wstring& layout,
                             const std::wstring& title, int graphWidth, int graphHeight,
                             bool fullScreen);

}  // namespace control
