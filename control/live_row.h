// SPDX-License-Identifier: GPL-3.0-or-later
// A row checked as it is typed (the desktop's editor): a text its kind accepts
// becomes the row's drawn form at once; a refused one leaves the last accepted
// form in place and says what is wrong and where.
#pragma once
#include <string>

#include "model/parse.h"
#include "state/app_state.h"

namespace control {

struct LiveCheck {
    Rejection rejection;   // problem None: accepted (or empty)
    bool changed = false;  // the drawn form changed: the picture is out of date
    int dataFile = 0;      // a File row: its file's status (approx/reader.h), 0 when read
    bool accepted() const { return rejection.problem == ParseProblem::None; }
};

// Checks `typed` as a row of the slot's kind (a File row reads the file it
// names). Accepted, the slot takes the text
// and its compiled forms (the old ones released); an empty text leaves it with
// nothing to draw; refused, the slot stays as it was.
LiveCheck CheckRowAsTyped(FunctionSlot& slot, const std::wstring& typed);

// The rejection in the string table's words, as the handheld's box says them:
// the problem, then on a line of its own "At character N." when it has a place.
std::wstring RejectionText(const Rejection& rejection);
// The whole message of a check: the rejection's, or "Error in file!" for a data
// file that cannot be read; empty when the row is drawn.
std::wstring CheckText(const LiveCheck& check);

}  // namespace control
