// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures: the implicit scan at 480 x 640, implicit frames and the nine-curve
// repaint at the sizes of a phone and of desktop screens.
#pragma once
#include <vector>

#include "expr/eval.h"

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 640;

// Evaluates one row of the scan into out.
using RowEvaluator = void (*)(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                              std::vector<EvalResult>& out);
void RowByTree(const CompiledExpr* tree, const std::vector<double>& xs, double y,
               std::vector<EvalResult>& out);
void RowByBlock(const CompiledExpr* tree, const std::vector<double>& xs, double y,
                std::vector<EvalResult>& out);

// The sign-change scan of an implicit curve over the frame, as the plot runs it
// (2WH + H + W evaluations), without drawing; returns the pixels it would set. The
// frame is moved right by `pan` pixel columns (a drag resamples every picture).
int ScanImplicit(const CompiledExpr* tree, RowEvaluator row, int pan);

// Compiles implicit text as "Draw" does; nullptr when it is refused.
CompiledExpr* CompileImplicit(const wchar_t* text);

// The picture composition of the graph window off screen: grid, axes, labels, the
// selected curves, names. PrepareRepaint selects nine Cartesian curves.
// Each frame starts as the window's does, from a back buffer filled white.
bool PrepareRepaint();
void ComposeRepaint(int width = kScreenWidth, int height = kScreenHeight);
// One frame of an implicit curve sampled and drawn; oneThread: row after row.
void DrawImplicitFrame(const CompiledExpr* tree, int pan, int width, int height, bool oneThread);
