// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/history.h"

#include <algorithm>

History::History(Document present, size_t steps) : steps_(std::max<size_t>(steps, 1)) {
    snapshots_.push_back(std::move(present));
}

void History::Push(const Document& after) {
    // Everything past the present goes first: with five snapshots and at_ 2, places 3 and 4 are
    // dropped.
    snapshots_.erase(snapshots_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, snapshots_.end());
    snapshots_.push_back(after);
    // The present is no step, so 100 steps take 101 snapshots.
    if (snapshots_.size() > steps_ + 1) snapshots_.pop_front();
    at_ = snapshots_.size() - 1;
}

void History::Record(const Document& after) {
    editedRow_ = -1;
    if (after == present()) return;
    Push(after);
}

void History::EditRow(int row, const Document& after) {
    if (row == editedRow_) {
        snapshots_[at_] = after;
        return;
    }
    editedRow_ = -1;
    if (after == present()) return;
    Push(after);
    // Set only after a step was pushed; otherwise this row's next change would overwrite the
    // snapshot that Undo has to return to.
    editedRow_ = row;
}

void History::EndRowEdit() { editedRow_ = -1; }

void History::Update(const Document& now) { snapshots_[at_] = now; }

const Document& History::Undo() {
    editedRow_ = -1;
    if (canUndo()) --at_;
    return present();
}

const Document& History::Redo() {
    editedRow_ = -1;
    if (canRedo()) ++at_;
    return present();
}
