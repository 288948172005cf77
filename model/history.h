// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo over snapshots of the document. One step is one finished
// change: an edit session of a row (its changes merge until the session ends
// or another row changes), a dialog that changes the options or the view
// window, a preset, a document loaded. The callers decide what is a step:
// wheel zoom and panning are none (Previous View goes back over them) and
// change the present through Update.
#pragma once
#include <cstddef>
#include <deque>

#include "model/document.h"

inline constexpr size_t kHistorySteps = 100;

class History {
public:
    // `present` has nothing to undo; at most `steps` (at least one) are kept,
    // the oldest dropped first.
    explicit History(Document present = {}, size_t steps = kHistorySteps);

    const Document& present() const { return snapshots_[at_]; }

    // One step to `after`, ending any row edit session. Nothing when `after` is
    // the present. A new step drops what could be redone.
    void Record(const Document& after);
    // A change of row `row` to `after`: the first of a session is a step, the
    // rest of the session join it. Changing another row ends the session.
    void EditRow(int row, const Document& after);
    // The row's field lost the focus: its next change is a new step.
    void EndRowEdit();
    // A change that is no step: the present becomes `now`, undo and redo go
    // where they went.
    void Update(const Document& now);

    bool canUndo() const { return at_ > 0; }
    bool canRedo() const { return at_ + 1 < snapshots_.size(); }
    size_t undoSteps() const { return at_; }
    // The document before the last step (after the next one): the new present.
    // Nothing to undo (redo) leaves the present as it is. Both end a row edit
    // session.
    const Document& Undo();
    const Document& Redo();

private:
    void Push(const Document& after);

    std::deque<Document> snapshots_;
    size_t at_ = 0;  // the present's place in snapshots_
    size_t steps_;
    int editedRow_ = -1;  // the row whose session the present step is; -1: none
};
