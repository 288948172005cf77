// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/parameter_controller.h"

#include "state/app_state.h"

namespace control {

// Each change goes to the model's function on the document's own list, and its verdict comes back
// through Bound, which rebinds the compiled rows only after a success. List hands out a reference
// to that same list, not a copy.
const std::vector<Parameter>& ParameterController::List() const { return doc_.parameters; }

const Parameter* ParameterController::Find(std::wstring_view name) const {
    return FindParameter(doc_.parameters, name);
}

ParameterProblem ParameterController::Bound(ParameterProblem problem) {
    // The change has already been tried when this runs; a refusal has nothing new to bind and is
    // passed on as it came.
    if (problem == ParameterProblem::None) BindParameters(doc_.parameters);
    return problem;
}

ParameterProblem ParameterController::Add(std::wstring_view name) {
    Parameter p;
    p.name.assign(name);
    return Bound(AddParameter(doc_.parameters, p));
}

ParameterProblem ParameterController::Set(std::wstring_view name, double value) {
    return Bound(SetParameterValue(doc_.parameters, name, value));
}

ParameterProblem ParameterController::Assign(std::wstring_view name, double value) {
    return Bound(AssignParameter(doc_.parameters, name, value));
}

ParameterProblem ParameterController::Replace(const Parameter& p) {
    return Bound(ReplaceParameter(doc_.parameters, p));
}

ParameterProblem ParameterController::Remove(std::wstring_view name) {
    return Bound(RemoveParameter(doc_.parameters, name));
}

}  // namespace control
