// SPDX-License-Identifier: GPL-3.0-or-later
// The document's parameters without a dialog: every change goes through here, so
// that the compiled rows read the new values (no parse, no compile) and a refused
// change leaves the document as it was.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/parameters.h"

struct AppStateRec;

namespace control {

class ParameterController {
public:
    explicit ParameterController(AppStateRec& doc) : doc_(doc) {}

    const std::vector<Parameter>& List() const;
    const Parameter* Find(std::wstring_view name) const;
    // A new one with the first value, range and step.
    ParameterProblem Add(std::wstring_view name);
    // The end of a slider drag, the "param" action: a value within the range.
    ParameterProblem Set(std::wstring_view name, double value);
    // The calculator's "NAME=value": a new one of the first range, or the value.
    ParameterProblem Assign(std::wstring_view name, double value);
    // The dialog's fields for the one of p.name.
    ParameterProblem Replace(const Parameter& p);
    // Rows that use it are refused at their next parse, as any unknown name.
    ParameterProblem Remove(std::wstring_view name);

private:
    ParameterProblem Bound(ParameterProblem problem);
    AppStateRec& doc_;
};

}  // namespace control
