// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters: named values that compiled expressions read at run time. Every
// name has one cell for the whole run, so a tree compiled with "a" reads what
// the cell holds when it is evaluated; setting a value needs no new compile.
// Only the names defined now are accepted by the checker; the document decides
// which they are (BindParameters).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The words the language keeps for itself: the variables, the constants and
// "ans", every function and alias, and the words of later syntax. None can be a
// parameter.
bool IsReservedName(std::wstring_view name);
// A run of ASCII letters that is not reserved: a name a parameter may have.
bool IsParameterName(std::wstring_view name);

// The cell of a defined parameter, nullptr when `name` is none now.
double* DefinedParameterCell(std::wstring_view name);
// The cell `name` is bound to, defined or not (made on first use); nullptr for
// a name no parameter may have.
double* ParameterCell(std::wstring_view name);
// True when `cell` is the cell of some parameter name.
bool IsParameterCell(const double* cell);

// Exactly these names defined, each cell holding its value. Trees compiled with
// a name no longer defined still read its cell; their rows are checked again.
void BindParameters(const std::vector<std::pair<std::wstring, double>>& values);
// The value of one defined parameter; false when there is none of that name.
bool SetParameterCell(std::wstring_view name, double value);
