// SPDX-License-Identifier: GPL-3.0-or-later
// How the calculator shows a result: whole values as integers, others with "%f"
// where that shows six significant digits and in as many as fit otherwise, a failed
// evaluation by its error title.
#pragma once
#include <string>

#include "expr/eval.h"

// The calculator's field shows this many characters of a result without scrolling.
inline constexpr size_t kCalculatorChars = 24;

std::wstring FormatCalculatorValue(const EvalResult& result);
// The shortest text that reads back to the same double; the error title on failure.
std::wstring FormatExactValue(const EvalResult& result);
