// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/table_controller.h"

#include <algorithm>
#include <cmath>

namespace control {

// Holds the columns and the range that the table's texts are made from: Open takes both afresh
// from the document, Update changes the range alone, and Close empties both.
bool TableController::Open() {
    Close();
    columns_ = TableColumns(doc_);
    if (columns_.empty()) return false;
    range_ = DefaultTableRange(doc_);
    return true;
}

bool TableController::Update(double start, double step, double count) {
    if (!(step != 0) || !std::isfinite(step) || !std::isfinite(start)) return false;
    range_.start = start;
    range_.step = step;
    // Clamped before the cast, so a huge count cannot overflow the int; 2.7 becomes 2.
    range_.count = static_cast<int>(
        std::clamp(std::isfinite(count) ? count : 1.0, 1.0, static_cast<double>(kMaxTableRows)));
    return true;
}

void TableController::Close() {
    columns_.clear();
    range_ = TableRange{};
}

}  // namespace control
