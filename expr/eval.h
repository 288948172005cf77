// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of compiled expressions with the built-in functions, their domain
// checks and the error kinds; failed points yield ERROR_VALUE.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CompiledExpr;

using EvalError = int32_t;  // an EvalErrorKind of expr/codes.h
constexpr double ERROR_VALUE = 1e30;

struct EvalResult {
    double value = 0;
    EvalError kind = 0;
};

// Binds each xs[i] to x in turn and evaluates; one result per abscissa.
std::vector<EvalResult> EvaluateAt(const double* xs, int n, const CompiledExpr* tree);
// Binds x and y and evaluates once (implicit equations).
EvalResult EvaluateXY(double x, double y, const CompiledExpr* tree);
// EvaluateXY at (xs[i], y) for i = 0 .. n-1 into out, in one entry call (a row of
// the implicit scan).
void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalResult* out);

// The results of a row as two arrays, as the block evaluation makes them: a row
// where no point failed is its values alone, 8 bytes a point.
struct EvalRow {
    std::vector<double> values;    // ERROR_VALUE where a point failed
    std::vector<EvalError> kinds;  // read only when some point failed
    bool failed = false;           // some point failed: kinds holds one per value
    EvalError Kind(size_t i) const { return failed ? kinds[i] : 0; }
};
// EvaluateAt and EvaluateXYRow into such a row (kept between calls to reuse its arrays).
void EvaluateAtRow(const double* xs, int n, const CompiledExpr* tree, EvalRow& out);
void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalRow& out);

// The same by walking the tree node by node at every point: the reference that
// the block evaluation behind the entries above reproduces bit for bit.
std::vector<EvalResult> EvaluateAtTree(const double* xs, int n, const CompiledExpr* tree);
EvalResult EvaluateXYTree(double x, double y, const CompiledExpr* tree);

struct EvalErrorText {
    std::wstring title;        // "%s error" with the kind's name
    std::wstring explanation;  // string-table text; empty for unknown kinds
};
EvalErrorText DescribeEvalError(EvalError kind);

// The message of the last error raised by a special-function routine during the
// most recent evaluation entry call of this thread ("Overflow in BesselKN"); empty
// when none.
const std::string& LastRaisedMessage();

// True when the entries above may evaluate `tree` on several threads at once: its
// block program runs without the walk, whose bindings of x and y are shared.
bool EvaluationIsReentrant(const CompiledExpr* tree);
// While one lives, this thread's evaluations leave the shared x and y cells alone
// (a worker of a parallel scan; the calling thread keeps binding them).
struct WorkerEvaluation {
    WorkerEvaluation();
    ~WorkerEvaluation();
    WorkerEvaluation(const WorkerEvaluation&) = delete;
    WorkerEvaluation& operator=(const WorkerEvaluation&) = delete;
};
