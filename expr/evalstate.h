// The shared cells of evaluation: the current error, the argument stack and the
// message of the last error a special routine raised. Evaluation is not reentrant.
#pragma once
#include <string>

#include "expr/eval.h"

// Kind of a failure that no built-in owns: a raise inside a built-in without an
// error kind of its own, or a tree too deep to walk. Described as "Unknown".
inline constexpr EvalError kEvalUnknown = -1;

struct ArgumentStack {
    double values[10] = {};
    int count = 0;
};

extern EvalError g_currentError;
extern ArgumentStack g_arguments;
extern std::string g_lastRaised;

// Applies operator or function `op` (0 to 45) to the left and the right operand.
double ApplyOperator(int op, double left, double right);
