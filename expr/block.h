// SPDX-License-Identifier: GPL-3.0-or-later
// Block evaluation: a compiled tree lowered once into a flat program whose every
// operation runs over a block of points at a time. It gives the values and error
// kinds of the tree walk bit for bit; a tree it cannot express exactly keeps the walk.
#pragma once
#include "expr/eval.h"

struct BlockProgram;

// Lowers the tree; the program refers to the tree's constant cells and the shared
// variable cells, so it lives no longer than the tree.
BlockProgram* LowerToBlock(const CompiledExpr* tree);
void ReleaseBlockProgram(BlockProgram* program);
// False when the program defers to the tree walk (trees of unchecked text only).
bool BlockProgramIsFlat(const BlockProgram* program);
// True when the program calls rows (expr/row_calls.h): their trees are walked, so
// it runs on one thread only.
bool BlockProgramCallsRows(const BlockProgram* program);

// Evaluates n points in order with a flat program: x from xs; y is the scalar y when
// bindY, else the y cell as it stands. The values go to values[0 .. n-1], ERROR_VALUE
// where a point failed; the kinds to kinds[0 .. n-1] only when some point failed,
// which the result tells (else every kind is 0 and kinds is left alone), so that a
// row that fails nowhere costs 8 bytes a point. Leaves the variable cells, the
// current error and the last raised message as the walk over the same points in one
// entry call would.
bool RunBlockProgram(const BlockProgram* program, const double* xs, double y, bool bindY, int n,
                     double* values, EvalError* kinds);
// The same as records (value, kind), for the callers that read records: straight
// from the machine code where it runs the whole row, else the rows joined.
void RunBlockProgramRecords(const BlockProgram* program, const double* xs, double y, bool bindY,
                            int n, EvalResult* out);
// Whether the program's runs go through machine code (decided at its first run of
// many points; the programs block_jit.h covers, where the CPU allows).
bool BlockProgramIsCompiled(const BlockProgram* program);
