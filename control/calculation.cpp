// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/calculation.h"

#include <vector>

#include "model/parameters.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace control {

Calculation Calculate(const std::wstring& typed, ParameterController& parameters) {
    Calculation c;
    // "a=2" sets the document's parameter a to the value of the right side.
    const ParameterAssignment assignment = SplitAssignment(typed);
    ParsedText parsed =
        Parse(std::wstring_view(typed).substr(assignment.start), RowKind::Cartesian);
    if (!parsed.accepted()) {
        c.place = parsed.rejection;
        if (c.place.position >= 0) c.place.position += static_cast<int>(assignment.start);
        c.error = WFormat(LoadStr(kStrCalcError), RejectionWords(c.place));
        if (c.place.position >= 0)
            c.error += L"\n" + WFormat(LoadStr(kStrAtCharacter), c.place.position + 1);
        return c;
    }
    const double x = 1.0;  // the argument of an expression in x
    std::vector<EvalResult> results = EvaluateAt(&x, 1, parsed.compiled.get());
    if (results.empty()) return c;
    // The ball proof replaces only a double that is wrong; the display keeps its form.
    c.proof = ProveAt(parsed.compiled.get(), x, results[0]);
    results[0] = c.proof.result;
    if (assignment.assigns() && results[0].kind == 0) {
        const ParameterProblem problem = parameters.Assign(assignment.name, results[0].value);
        if (problem != ParameterProblem::None) {
            c.error = ParameterMessage(problem, assignment.name);
            return c;
        }
    }
    c.done = true;
    c.result = results[0];
    return c;
}

std::wstring CalculatorHistoryLine(const HistoryEntry& e) {
    const ParameterAssignment a = SplitAssignment(e.expression);
    return (a.assigns() ? a.name : e.expression) + L" = " + e.result;
}

}  // namespace control
