// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/value_table.h"

#include <algorithm>
#include <cmath>

#include "expr/eval.h"
#include "expr/numtext.h"
#include "resources/format.h"
#include "state/app_state.h"

namespace {

// Builds the value table as text, tab-separated for the dialog and comma-separated for export.
// TableColumns picks the columns from the selected slots; TableText and TableCsv then walk the
// rows of a TableRange and evaluate each column's tree at x through TreeOf and Cell. A column
// keeps a slot index, not an expression, so it has to be used with the same document and be
// rebuilt when the slots change. A failed evaluation puts the error's title in its cell, and the
// rest of the row goes on.
std::wstring Cell(const CompiledExpr* tree, double x) {
    const std::vector<EvalResult> r = EvaluateAt(&x, 1, tree);
    if (r.empty()) return L"";
    if (r[0].kind != 0) return DescribeEvalError(r[0].kind).title;
    if (std::isnan(r[0].value)) return L"nan";
    return ShortestNumber(r[0].value);
}

const CompiledExpr* TreeOf(const AppStateRec& doc, const TableColumn& c) {
    const FunctionSlot& s = doc.Slots[c.slot];
    return c.second ? s.tree2 : s.tree;
}

// Both writers take their row count from here, so a count of 0 still gives one row.
int RowCount(const TableRange& r) { return std::clamp(r.count, 1, kMaxTableRows); }

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::wstring& text) {
    std::string s;
    for (wchar_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';  // checked texts: ASCII
    // A quote inside a quoted field is doubled: a,"b" becomes "a,""b""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::vector<TableColumn> TableColumns(const AppStateRec& doc) {
    std::vector<TableColumn> columns;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& s = doc.Slots[i];
        if (!s.selected || !s.tree) continue;
        const std::wstring row = WFormat(L"%d: ", i + 1);
        if (s.type == Cartesian || s.type == Polar) {
            columns.push_back({i, false, row + s.text});
        } else if (s.type == Parametric && s.tree2) {
            // "cos(T);sin(T)" splits into "x = cos(T)" and "y = sin(T)". Without a semicolon the
            // whole text goes to x and the y heading stays empty.
            const size_t semicolon = s.text.find(L';');
            const std::wstring x = s.text.substr(0, semicolon);
            const std::wstring y =
                semicolon == std::wstring::npos ? L"" : s.text.substr(semicolon + 1);
            columns.push_back({i, false, row + L"x = " + x});
            columns.push_back({i, true, row + L"y = " + y});
        }
    }
    return columns;
}

TableRange DefaultTableRange(const AppStateRec& doc) {
    TableRange r;
    bool onlyParametric = true, any = false;
    for (const TableColumn& c : TableColumns(doc)) {
        any = true;
        // One column of another type clears this for good; `any` covers the case of no columns,
        // which falls back to the x interval.
        onlyParametric = onlyParametric && doc.Slots[c.slot].type == Parametric;
    }
    const double from = any && onlyParametric ? doc.parameterMin : doc.ViewWindow.Xmin;
    const double to = any && onlyParametric ? doc.parameterMax : doc.ViewWindow.Xmax;
    r.start = std::isfinite(from) ? from : 0;
    // 20 steps need the 21 rows set below: -6.5 to 6.5 gives a step of 0.65. An empty or
    // overflowing span gets step 1, so the rows still differ.
    r.step = std::isfinite(to - from) && to != from ? (to - from) / 20 : 1;
    r.count = 21;
    return r;
}

std::wstring TableText(const AppStateRec& doc, const std::vector<TableColumn>& columns,
                       const TableRange& range) {
    std::wstring out;
    const int n = RowCount(range);
    for (int i = 0; i < n; ++i) {
        // Computed from the start each time, so rounding errors of the step do not add up down the
        // table.
        const double x = range.start + i * range.step;
        out += ShortestNumber(x);
        for (const TableColumn& c : columns) out += L"\t" + Cell(TreeOf(doc, c), x);
        // No break after the last row, unlike the CSV, whose lines all end in CR LF.
        if (i + 1 < n) out += L"\n";
    }
    return out;
}

std::wstring TableHeadings(const std::vector<TableColumn>& columns) {
    std::wstring out = L"x";
    for (const TableColumn& c : columns) out += L"\t" + c.heading;
    return out;
}

std::string TableCsv(const AppStateRec& doc, const std::vector<TableColumn>& columns,
                     const TableRange& range) {
    std::string out = "x";
    for (const TableColumn& c : columns) out += "," + CsvField(c.heading);
    out += "\r\n";
    const int n = RowCount(range);
    for (int i = 0; i < n; ++i) {
        const double x = range.start + i * range.step;
        out += CsvField(ShortestNumber(x));
        for (const TableColumn& c : columns) out += "," + CsvField(Cell(TreeOf(doc, c), x));
        out += "\r\n";
    }
    return out;
}
