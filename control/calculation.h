// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the calculator without its dialog: the expression evaluated at
// x = 1, or "NAME=expression" setting the document's parameter NAME; the texts
// of a refusal and of the history's entries.
#pragma once
#include <string>

#include "control/parameter_controller.h"
#include "expr/ball_eval.h"
#include "expr/eval.h"
#include "model/parse.h"
#include "state/settings.h"

namespace control {

struct Calculation {
    bool done = false;   // evaluated (an error value is a result too), and assigned
    EvalResult result;   // when done: the double, or the proof's where the double was wrong
    ProvenResult proof;  // when done: how far the printed digits are proven
    std::wstring error;  // when not done: the message the calculator shows
    Rejection place;     // of a refused text, its position in `typed`; -1: none
};

// `typed` as the calculator's field holds it; an assignment goes to `parameters`.
Calculation Calculate(const std::wstring& typed, ParameterController& parameters);
// An entry of the history as listed: "EXPRESSION = RESULT", an assignment as "a = 2".
std::wstring CalculatorHistoryLine(const HistoryEntry& entry);

}  // namespace control
