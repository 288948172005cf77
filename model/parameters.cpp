// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parameters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "expr/parameters.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Keeps a list of named, bounded numbers consistent by checking each change before it touches the
// list. The caller owns the vector and passes it in; nothing is stored here. Adding, assigning,
// setting and replacing go through CheckParameter for the record itself, then lean on a linear
// search by exact name to keep names distinct. The ParameterProblem they return can be turned into
// words with ParameterMessage, and BindParameters hands the names and values on to the expression
// code.
Parameter* Find(std::vector<Parameter>& list, std::wstring_view name) {
    for (Parameter& p : list)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace

int ParameterMessageId(ParameterProblem problem) {
    switch (problem) {
        case ParameterProblem::None:
            return 0;
        case ParameterProblem::ReservedName:
            return kStrParameterReserved;
        case ParameterProblem::Exists:
            return kStrParameterExists;
        case ParameterProblem::Missing:
            return kStrParameterMissing;
        case ParameterProblem::RangeOrder:
            return kStrParameterRangeOrder;
        case ParameterProblem::StepNotPositive:
            return kStrParameterStep;
        case ParameterProblem::OutsideRange:
            return kStrParameterOutside;
        case ParameterProblem::NotFinite:
            return kStrParameterNotFinite;
        case ParameterProblem::TooMany:
            return kStrParameterTooMany;
    }
    // Reached only by a number that is no enumerator. It counts as no message, as None does.
    return 0;
}

// `name` is used only for the problems whose text mentions it. TooMany is filled with the limit
// instead, and the remaining texts are loaded as they stand.
std::wstring ParameterMessage(ParameterProblem problem, std::wstring_view name) {
    const int id = ParameterMessageId(problem);
    // None has no string to load, so it gives an empty message.
    if (id == 0) return {};
    if (problem == ParameterProblem::TooMany)
        return WFormat(LoadStr(id), static_cast<int>(kMaxParameters));
    if (problem == ParameterProblem::ReservedName || problem == ParameterProblem::Exists ||
        problem == ParameterProblem::Missing)
        return WFormat(LoadStr(id), std::wstring(name));
    return LoadStr(id);
}

// The order decides which problem is reported when there are several: name, then finiteness,
// range, step and value. Both ends of the range are allowed: with -10 to 10 a value of 10 passes
// and 10.5 is OutsideRange.
ParameterProblem CheckParameter(const Parameter& p) {
    if (!IsParameterName(p.name)) return ParameterProblem::ReservedName;
    // Comes before the comparisons because a NaN value would make both tests against the range
    // false and slip through as inside it.
    if (!std::isfinite(p.value) || !std::isfinite(p.min) || !std::isfinite(p.max) ||
        !std::isfinite(p.step))
        return ParameterProblem::NotFinite;
    if (!(p.min < p.max)) return ParameterProblem::RangeOrder;
    if (!(p.step > 0)) return ParameterProblem::StepNotPositive;
    if (p.value < p.min || p.value > p.max) return ParameterProblem::OutsideRange;
    return ParameterProblem::None;
}

// The pointer leads into the caller's vector, so adding or removing a parameter may leave it
// dangling.
const Parameter* FindParameter(const std::vector<Parameter>& list, std::wstring_view name) {
    for (const Parameter& p : list)
        if (p.name == name) return &p;
    return nullptr;
}

ParameterProblem AddParameter(std::vector<Parameter>& list, const Parameter& p) {
    if (const ParameterProblem problem = CheckParameter(p); problem != ParameterProblem::None)
        return problem;
    // A taken name is reported ahead of a full list, so with 32 parameters a repeated name still
    // gives Exists.
    if (Find(list, p.name)) return ParameterProblem::Exists;
    if (list.size() >= kMaxParameters) return ParameterProblem::TooMany;
    list.push_back(p);
    return ParameterProblem::None;
}

ParameterProblem AssignParameter(std::vector<Parameter>& list, std::wstring_view name,
                                 double value) {
    // An existing parameter keeps its own range and step, and the value is held to those. A new
    // one gets the defaults, so assigning 50 to a new name is refused as OutsideRange of -10 to 10
    // and nothing is added.
    if (Find(list, name)) return SetParameterValue(list, name, value);
    Parameter p;
    p.name.assign(name);
    p.value = value;
    return AddParameter(list, p);
}

ParameterProblem SetParameterValue(std::vector<Parameter>& list, std::wstring_view name,
                                   double value) {
    Parameter* p = Find(list, name);
    if (!p) return ParameterProblem::Missing;
    // The change is tried on a copy, so a refused value leaves the stored record as it was.
    Parameter changed = *p;
    changed.value = value;
    if (const ParameterProblem problem = CheckParameter(changed); problem != ParameterProblem::None)
        return problem;
    *p = std::move(changed);
    return ParameterProblem::None;
}

ParameterProblem ReplaceParameter(std::vector<Parameter>& list, const Parameter& p) {
    // The name is the key, so this cannot rename a parameter. An unknown name gives Missing even
    // when the numbers are bad as well; a known one keeps its place in the list.
    Parameter* old = Find(list, p.name);
    if (!old) return ParameterProblem::Missing;
    if (const ParameterProblem problem = CheckParameter(p); problem != ParameterProblem::None)
        return problem;
    *old = p;
    return ParameterProblem::None;
}

ParameterProblem RemoveParameter(std::vector<Parameter>& list, std::wstring_view name) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Parameter& p) { return p.name == name; });
    if (it == list.end()) return ParameterProblem::Missing;
    // Later parameters move up one place and keep their order.
    list.erase(it);
    return ParameterProblem::None;
}

ParameterProblem CheckParameters(const std::vector<Parameter>& list) {
    if (list.size() > kMaxParameters) return ParameterProblem::TooMany;
    for (size_t i = 0; i < list.size(); ++i) {
        if (const ParameterProblem problem = CheckParameter(list[i]);
            problem != ParameterProblem::None)
            return problem;
        // Comparing only with earlier records visits each pair once, at most 496 comparisons for
        // 32 names. A duplicate is found at its second appearance, after that record has passed
        // its own check.
        for (size_t j = 0; j < i; ++j)
            if (list[j].name == list[i].name) return ParameterProblem::Exists;
    }
    return ParameterProblem::None;
}

// For "a = 2+3" the "=" is at 2, the name ends at 1 and the expression starts at 4. Only the first
// "=" splits, so a second stays in the expression. `start` equals the length of the line when
// nothing but blanks follows.
ParameterAssignment SplitAssignment(std::wstring_view line) {
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return {};
    size_t end = eq;
    while (end > 0 && line[end - 1] == L' ') --end;
    size_t start = eq + 1;
    while (start < line.size() && line[start] == L' ') ++start;
    const std::wstring_view name = line.substr(0, end);
    if (!IsParameterName(name)) return {};
    return {std::wstring(name), start};
}

void BindParameters(const std::vector<Parameter>& list) {
    std::vector<std::pair<std::wstring, double>> values;
    values.reserve(list.size());
    for (const Parameter& p : list) values.emplace_back(p.name, p.value);
    // Calls the overload for name and value pairs, not itself. Range and step stay behind, so bind
    // again after a value changes.
    BindParameters(values);
}
