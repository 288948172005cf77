// SPDX-License-Identifier: GPL-3.0-or-later
// The table of values of the selected rows: one line per x, a column per curve
// (two for parametric rows), each cell the value with every digit or the reason
// it has none. No windows here: the table dialog shows and exports these texts.
#pragma once
#include <string>
#include <vector>

struct AppStateRec;

struct TableColumn {
    int slot = 0;         // row index 0..8
    bool second = false;  // the Y half of a parametric row
    std::wstring heading;
};

// Selected Cartesian, polar and parametric rows with a compiled expression.
std::vector<TableColumn> TableColumns(const AppStateRec& doc);

// Rows are start + i*step for i below count; count is kept within 1 .. kMaxTableRows.
inline constexpr int kMaxTableRows = 10000;
struct TableRange {
    double start = 0;
    double step = 1;
    int count = 21;
};
// The range of the view: its x interval (the parameter range when only parametric
// rows are shown) in 20 steps.
TableRange DefaultTableRange(const AppStateRec& doc);

// Tab-separated lines: x, then each column; values as their shortest exact text,
// failures by the error's name.
std::wstring TableText(const AppStateRec& doc, const std::vector<TableColumn>& columns,
                       const TableRange& range);
// The column headings, tab-separated, with "x" first.
std::wstring TableHeadings(const std::vector<TableColumn>& columns);
// The same as comma-separated values with a heading line, fields quoted where needed.
std::string TableCsv(const AppStateRec& doc, const std::vector<TableColumn>& columns,
                     const TableRange& range);
