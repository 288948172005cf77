// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of evaluation: the current error, the argument stack and the message
// of the last error a special routine raised, one set per thread. Flat block
// programs are re-entrant with them; the walk also binds x and y in the shared
// variable table (see EvaluationIsReentrant).
#pragma once
#include <string>

#include "expr/codes.h"
#include "expr/eval.h"

struct ArgumentStack {
    double values[10] = {};
    int count = 0;
};

extern thread_local EvalError g_currentError;
extern thread_local ArgumentStack g_arguments;
extern thread_local std::string g_lastRaised;
// False on the threads of a parallel scan: the shared x and y cells stay as the
// calling thread left them.
extern thread_local bool g_bindsSharedCells;

// Evaluates `tree` at x in the middle of another evaluation (a row call): the
// walk in progress keeps its x, its error and its argument stack.
EvalResult EvaluateNested(const CompiledExpr* tree, double x);

// Applies operator or function `op` (an OpCode) to the left and the right operand.
double ApplyOperator(int op, double left, double right);
