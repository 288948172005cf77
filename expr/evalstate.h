// The shared cells of evaluation: the current error, the argument stack and the
// message of the last error a special routine raised. Evaluation is not reentrant.
#pragma once
#include <string>

#include "expr/codes.h"
#include "expr/eval.h"

struct ArgumentStack {
    double values[10] = {};
    int count = 0;
};

extern EvalError g_currentError;
extern ArgumentStack g_arguments;
extern std::string g_lastRaised;

// Applies operator or function `op` (an OpCode) to the left and the right operand.
double ApplyOperator(int op, double left, double right);
