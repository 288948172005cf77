// SPDX-License-Identifier: GPL-3.0-or-later
// The document's parameters: named values with a range and a step, in the order
// they were made. Every change is checked first; a refused one changes nothing
// and says why.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Parameter {
    std::wstring name;
    double value = 1;
    double min = -10;
    double max = 10;
    double step = 0.1;
    bool operator==(const Parameter&) const = default;
};

// The most parameters a document holds.
inline constexpr size_t kMaxParameters = 32;

enum class ParameterProblem {
    None,
    ReservedName,  // not a run of letters, or a name the language keeps
    Exists,        // a new one of a name already taken
    Missing,       // no parameter of that name
    RangeOrder,    // the minimum is not below the maximum
    StepNotPositive,
    OutsideRange,  // the value lies outside [min, max]
    NotFinite,
    TooMany,
};

// The string-table number of the words the screens show for a problem; 0 for None.
int ParameterMessageId(ParameterProblem problem);
// The message itself, with the name or the limit filled in.
std::wstring ParameterMessage(ParameterProblem problem, std::wstring_view name);

// The record's own numbers and name, whatever the document holds.
ParameterProblem CheckParameter(const Parameter& p);

const Parameter* FindParameter(const std::vector<Parameter>& list, std::wstring_view name);
// A new parameter at the end.
ParameterProblem AddParameter(std::vector<Parameter>& list, const Parameter& p);
// A new one of the first range and step with `name`, or the value of the one there.
ParameterProblem AssignParameter(std::vector<Parameter>& list, std::wstring_view name,
                                 double value);
// The value of an existing one, within its range.
ParameterProblem SetParameterValue(std::vector<Parameter>& list, std::wstring_view name,
                                   double value);
// The whole record of the existing one of p.name.
ParameterProblem ReplaceParameter(std::vector<Parameter>& list, const Parameter& p);
ParameterProblem RemoveParameter(std::vector<Parameter>& list, std::wstring_view name);
// A whole list as a document may hold it: each record sound, names distinct, not too many.
ParameterProblem CheckParameters(const std::vector<Parameter>& list);

// A calculator's line "NAME=EXPRESSION" (blanks allowed around the "="), NAME a
// name a parameter may have: the name and where the expression starts. Any other
// line has no name.
struct ParameterAssignment {
    std::wstring name;
    size_t start = 0;
    bool assigns() const { return !name.empty(); }
};
ParameterAssignment SplitAssignment(std::wstring_view line);

// Exactly these parameters defined for the checker and the compiled programs.
void BindParameters(const std::vector<Parameter>& list);
