// How the calculator shows a result: whole values as integers, others with "%f",
// a failed evaluation by its error title.
#pragma once
#include <string>

#include "expr/eval.h"

std::wstring FormatCalculatorValue(const EvalResult& result);
