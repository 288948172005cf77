// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/parameters.h"

#include <algorithm>
#include <deque>

#include "expr/lexicon.h"

namespace {

// Reserved before they mean anything, so that no document holds them as parameters.
constexpr std::string_view kWords[] = {"x",    "y",     "t",    "pi",  "e",   "E",   "ans",
                                       "and",  "or",    "not",  "min", "max", "mod", "floor",
                                       "ceil", "round", "sign", "nCr", "nPr"};

// The size test comes first because std::equal reads a.size() characters of b.
bool Same(std::string_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Bindings are not erased: a name goes out of use by clearing `defined`, so a cell's address held
// by a compiled tree stays valid.
struct Binding {
    std::wstring name;
    double value = 0;
    bool defined = false;
};

// A deque: the cells' addresses stay while names are added.
std::deque<Binding>& Bindings() {
    static std::deque<Binding> bindings;
    return bindings;
}

Binding* Find(std::wstring_view name) {
    for (Binding& b : Bindings())
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace

bool IsReservedName(std::wstring_view name) {
    for (std::string_view w : kWords)
        if (Same(w, name)) return true;
    // ForEachFunctionName cannot be stopped early, so the matches are gathered with "or"; aliases
    // count too, which reserves "tan" as well as "tg".
    bool function = false;
    ForEachFunctionName([&](std::string_view f, int) { function = function || Same(f, name); });
    return function;
}

bool IsParameterName(std::wstring_view name) {
    if (name.empty()) return false;
    for (wchar_t c : name)
        if (!IsLetterChar(c)) return false;
    return !IsReservedName(name);
}

double* DefinedParameterCell(std::wstring_view name) {
    Binding* b = Find(name);
    return b && b->defined ? &b->value : nullptr;
}

// A cell made here holds 0 and stays undefined, so DefinedParameterCell refuses it until
// BindParameters names it.
double* ParameterCell(std::wstring_view name) {
    if (!IsParameterName(name)) return nullptr;
    if (Binding* b = Find(name)) return &b->value;
    Binding& b = Bindings().emplace_back();
    b.name.assign(name);
    return &b.value;
}

bool IsParameterCell(const double* cell) {
    for (const Binding& b : Bindings())
        if (&b.value == cell) return true;
    return false;
}

void BindParameters(const std::vector<std::pair<std::wstring, double>>& values) {
    // Names missing from `values` lose only their flag. After a=1, b=2, binding just a=3 leaves 2
    // in b's cell, undefined.
    for (Binding& b : Bindings()) b.defined = false;
    for (const auto& [name, value] : values) {
        double* cell = ParameterCell(name);
        if (!cell) continue;
        *cell = value;
        // Find cannot return null here, since ParameterCell has just found or made the binding. Of
        // a name given twice, the last value stays.
        Find(name)->defined = true;
    }
}

bool SetParameterCell(std::wstring_view name, double value) {
    double* cell = DefinedParameterCell(name);
    if (!cell) return false;
    *cell = value;
    return true;
}
