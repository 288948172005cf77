// SPDX-License-Identifier: GPL-3.0-or-later
// The table of values without its dialog: the columns of the selected rows, the
// start, step and count as the user last gave them, and the texts shown, copied
// and exported.
#pragma once
#include <string>
#include <vector>

#include "graph/value_table.h"

namespace control {

class TableController {
public:
    explicit TableController(const AppStateRec& doc) : doc_(doc) {}

    // The selected rows and the view's range; false when no row can be tabled.
    bool Open();
    // Start, step and count as typed. A zero or undefined step, or an undefined
    // start, is refused (false) and the table stays; the count is clamped to
    // 1 .. kMaxTableRows, an undefined one to 1.
    bool Update(double start, double step, double count);
    void Close();

    const std::vector<TableColumn>& Columns() const { return columns_; }
    const TableRange& Range() const { return range_; }
    std::wstring Headings() const { return TableHeadings(columns_); }
    std::wstring Text() const { return TableText(doc_, columns_, range_); }
    // What "Copy" puts on the clipboard: the headings, then the lines.
    std::wstring ClipboardText() const { return Headings() + L"\n" + Text() + L"\n"; }
    std::string Csv() const { return TableCsv(doc_, columns_, range_); }

private:
    const AppStateRec& doc_;
    std::vector<TableColumn> columns_;
    TableRange range_;
};

}  // namespace control
